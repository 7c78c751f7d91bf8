#include "session/results.h"

#include "display/png_encoder.h"
#include "runtime/low_memory.h"
#include "session/report.h"
#include "sound/wav_writer.h"

namespace session {
namespace {

constexpr char kNotEncoded[] = "it cannot be encoded";

}  // namespace

int RunResults::ExitStatus() const {
    return session::ExitStatus(ending_, show_.Machine().memory.Read8(0, runtime::low_memory::kEndStatus));
}

std::string RunResults::Report() const { return BuildReport(show_.Machine(), ending_).dump(2) + '\n'; }

display::Framebuffer RunResults::LastFrame() const {
    display::Framebuffer frame;
    display::RenderPixels(display::ReadShownScreen(show_.Machine()), display::kBlinkShown, font_, frame);
    return frame;
}

std::optional<std::string> RunResults::WriteScreenshot(std::ostream& out) const {
    if (!display::WritePng(out, LastFrame())) return kNotEncoded;
    return std::nullopt;
}

std::optional<std::string> RunResults::WriteSound(std::ostream& out) const {
    sound::SpeakerRecording* recording = show_.Recording();
    if (recording == nullptr) return "the show did not record it";
    if (!recording->Write(out)) return recording->Failure().value_or(kNotEncoded);
    return std::nullopt;
}

display::ShownScreen RunResults::LastScreen() const { return display::ReadShownScreen(show_.Machine()); }

std::optional<PictureNote> RunResults::NoteOnPictures() const {
    return session::NoteOnPictures(show_.Machine(), ending_);
}

}  // namespace session
