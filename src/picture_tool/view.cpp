#include "picture_tool/private/view.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "ansi/terminal_capabilities.h"
#include "display/font.h"
#include "display/glyph_set.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"
#include "frontend/terminal/viewer_terminal.h"
#include "frontend/window/viewer_window.h"
#include "frontend/window/window_libraries.h"
#include "keys/key_notation.h"
#include "picture_tool/private/batch.h"
#include "picture_tool/private/host_files.h"
#include "session/ending.h"
#include "session/host_text.h"
#include "session/report.h"
#include "sound/wav_writer.h"
#include "viewer/pack.h"
#include "viewer/viewer.h"
#include "viewer/viewer_report.h"

namespace picture_tool {
namespace {

// The keys for the viewer: those given, or else standard input's bytes as they come.
class KeySupply {
public:
    explicit KeySupply(const std::optional<std::string>& notation) {
        if (notation) {
            try {
                given_ = keys::ParseKeyNotation(*notation);
            } catch (const keys::KeyNotationError& e) {
                throw UsageError("--keys: " + std::string(e.what()));
            }
        }
        fromInput_ = !notation.has_value();
    }

    std::optional<platform::KeyStroke> Next() {
        if (fromInput_) {
            const int byte = std::getchar();
            if (byte == EOF) return std::nullopt;
            return keys::KeyForInputByte(static_cast<uint8_t>(byte));
        }
        if (next_ == given_.size()) return std::nullopt;
        return given_[next_++];
    }

private:
    std::vector<platform::KeyStroke> given_;
    std::size_t next_ = 0;
    bool fromInput_ = false;
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The viewer's music recorded as a WAV file, in memory until it is written.
class MusicRecording {
public:
    explicit MusicRecording(platform::SpeakerTimeline& speaker)
        : fd_(::memfd_create("music", MFD_CLOEXEC)), recording_(fd_) {
        if (fd_ < 0) throw OutputError("--wav", std::string("no file in memory for it: ") + std::strerror(errno));
        speaker.SetEndObserver([this](const platform::Sound& sound) { recording_.Add(sound); });
    }
    MusicRecording(const MusicRecording&) = delete;
    MusicRecording& operator=(const MusicRecording&) = delete;
    ~MusicRecording() { ::close(fd_); }

    // The file's bytes, once the last sound has ended.
    std::vector<uint8_t> Finish() {
        if (!recording_.Finish()) throw OutputError("--wav", recording_.Failure().value_or("it cannot be written"));
        std::vector<uint8_t> bytes(static_cast<std::size_t>(::lseek(fd_, 0, SEEK_END)));
        if (::pread(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
            throw OutputError("--wav", std::string("its file in memory cannot be read: ") + std::strerror(errno));
        }
        return bytes;
    }

private:
    int fd_;
    sound::SpeakerRecording recording_;
};

// The viewer's time run on to when the piece shown has arrived and its music has
// played, from `now`, which it leaves there.
void Settle(viewer::Viewer& view, uint64_t& now) {
    view.AdvanceTo(now);
    while (const std::optional<uint64_t> next = view.NextChange()) {
        now = std::max(now, *next);
        view.AdvanceTo(now);
    }
}

}  // namespace

namespace {

// The report, the screenshot and the music's sound where they were asked, and the
// last screen's text on standard output when that is none of them nor a terminal;
// the exit status.
int WriteResults(const ViewOptions& options, const viewer::Viewer& view, const char* stop,
                 MusicRecording* music = nullptr) {
    const OutputFiles files(options.inputs);
    int status = 0;
    const auto write = [&](const std::string& path, const std::vector<uint8_t>& bytes) {
        try {
            files.Write(path, bytes);
        } catch (const RefusedInput& e) {
            std::cerr << session::MessageLine(kProgram, e.what());
            status = std::max(status, kRefused);
        } catch (const OutputError& e) {
            std::cerr << session::MessageLine(kProgram, e.Path().string() + ": " + e.what());
            status = std::max(status, kOutputFailed);
        }
    };
    if (options.report) write(*options.report, Bytes(viewer::BuildViewerReport(view, stop).dump(2) + "\n"));
    if (options.screenshot) {
        display::Framebuffer frame;
        display::RenderPixels(view.Screen(), display::kBlinkShown, display::kVgaFont, frame);
        write(*options.screenshot, display::EncodePng(frame, display::PngLayout::Palette));
    }
    if (music) {
        try {
            write(*options.wav, music->Finish());
        } catch (const OutputError& e) {
            std::cerr << session::MessageLine(kProgram, e.Path().string() + ": " + e.what());
            status = std::max(status, kOutputFailed);
        }
    }
    const bool resultToStandardOutput = options.report == kStandardOutput || options.screenshot == kStandardOutput ||
                                        options.wav == kStandardOutput;
    if (!resultToStandardOutput && ::isatty(STDOUT_FILENO) != 1) {
        write(kStandardOutput, Bytes(session::ScreenLines(view.Screen(), display::GlyphSet())));
    }
    return status;
}

// The pieces of the inputs in the viewer; none, told, when they give no piece.
std::optional<viewer::Viewer> OpenViewer(const ViewOptions& options, viewer::ViewerScreen screen = {}) {
    try {
        return viewer::Viewer(viewer::OpenPack(options.inputs), screen, options.baud);
    } catch (const viewer::PackError& e) {
        std::cerr << session::MessageLine(kProgram, e.what());
        return std::nullopt;
    }
}

int ViewHeadless(const ViewOptions& options) {
    KeySupply keys(options.keys);
    std::optional<viewer::Viewer> view = OpenViewer(
        options, {.rows = options.rows,
                  .columns = options.columns,
                  .widestColumns = options.wide ? viewer::kWidestColumns : 0});
    if (!view) return kRefused;
    std::optional<MusicRecording> music;
    if (options.wav) music.emplace(view->Speaker());
    uint64_t now = 0;
    Settle(*view, now);
    const char* stop = "keys used up";
    while (const std::optional<platform::KeyStroke> key = keys.Next()) {
        StopIfSignalled();
        if (view->Press(*key) == viewer::Viewer::Outcome::Quit) {
            stop = "quit";
            break;
        }
        Settle(*view, now);
    }
    view->Speaker().Finish(now);
    return WriteResults(options, *view, stop, music ? &*music : nullptr);
}

constexpr char kHeadlessInstead[] = "view --headless takes its keys from --keys or standard input";

int ViewInTerminal(const ViewOptions& options) {
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
        throw UsageError(std::string("view shows the pieces in a terminal, and standard input and output are no "
                                     "terminal here; ") + kHeadlessInstead);
    }
    const ansi::TerminalChoice terminal = ansi::ChooseCapabilitiesOfProcess();
    if (!terminal.capabilities) throw UsageError("view cannot draw here: " + terminal.notDrawn + "; " + kHeadlessInstead);
    std::optional<viewer::Viewer> view = OpenViewer(options);
    if (!view) return kRefused;
    terminal::TakingOptions taking;
    taking.capabilities = *terminal.capabilities;
    taking.glyphs = display::GlyphSet::ForLocale();
    if (terminal.notice) taking.notices.push_back(*terminal.notice);
    taking.program = "slideshow-picture";
    taking.goesOn = "the viewer goes on";
    try {
        terminal::ViewInTerminal(*view, std::move(taking));
    } catch (const session::Ending& ending) {
        throw Stopped(ending.signal);
    }
    return WriteResults(options, *view, "quit");
}

int ViewInAWindow(const ViewOptions& options) {
    std::optional<viewer::Viewer> view;
    {
        const window::WindowLibrariesLoading loading;
        view = OpenViewer(options);
    }
    if (!view) return kRefused;
    window::ViewerStop stop = window::ViewerStop::Quit;
    try {
        stop = window::ViewInWindow(*view, {.program = std::string(kProgram), .scale = options.scale});
    } catch (const session::Ending& ending) {
        if (ending.stop == session::Ending::Stop::Signal) throw Stopped(ending.signal);
        std::cerr << session::MessageLine(kProgram, "the window's display went away");
        return session::ExitStatus(ending, 0);
    } catch (const std::runtime_error& e) {
        // No window opened.
        std::cerr << session::MessageLine(kProgram, e.what());
        return session::exit_status::kNoWindow;
    }
    return WriteResults(options, *view, stop == window::ViewerStop::Quit ? "quit" : "closed");
}

}  // namespace

int View(const ViewOptions& options) {
    if (options.headless) return ViewHeadless(options);
    return options.window ? ViewInAWindow(options) : ViewInTerminal(options);
}

}  // namespace picture_tool
