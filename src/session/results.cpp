#include "session/results.h"

#include <sstream>

#include "display/png_writer.h"
#include "runtime/low_memory.h"
#include "session/report.h"
#include "sound/wav_writer.h"

namespace session {
namespace {

// The bytes that `write` puts on a stream; none when it says it failed.
template <typename Write>
std::optional<std::string> Encoded(Write write) {
    std::ostringstream out;
    if (!write(out)) return std::nullopt;
    return std::move(out).str();
}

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

std::optional<std::string> RunResults::Screenshot() const {
    const display::Framebuffer frame = LastFrame();
    return Encoded([&](std::ostream& out) { return display::WritePng(out, frame); });
}

std::optional<std::string> RunResults::Sound() const {
    sound::SpeakerRecording* recording = show_.Recording();
    if (recording == nullptr) return std::nullopt;
    return Encoded([&](std::ostream& out) { return recording->Write(out); });
}

display::ShownScreen RunResults::LastScreen() const { return display::ReadShownScreen(show_.Machine()); }

std::optional<PictureNote> RunResults::NoteOnPictures() const {
    return session::NoteOnPictures(show_.Machine(), ending_);
}

}  // namespace session
