#include "picture_tool/private/view.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "ansi/terminal_capabilities.h"
#include "display/font.h"
#include "display/glyph_set.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"
#include "frontend/terminal/viewer_terminal.h"
#include "frontend/window/viewer_window.h"
#include "keys/key_notation.h"
#include "picture_tool/private/batch.h"
#include "picture_tool/private/host_files.h"
#include "session/ending.h"
#include "session/host_text.h"
#include "session/report.h"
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

}  // namespace

namespace {

// The report and the screenshot where they were asked, and the last screen's text on
// standard output when that is neither they nor a terminal; the exit status.
int WriteResults(const ViewOptions& options, const viewer::Viewer& view, const char* stop) {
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
    const bool resultToStandardOutput = options.report == kStandardOutput || options.screenshot == kStandardOutput;
    if (!resultToStandardOutput && ::isatty(STDOUT_FILENO) != 1) {
        write(kStandardOutput, Bytes(session::ScreenLines(view.Screen(), display::GlyphSet())));
    }
    return status;
}

// The pieces of the inputs in the viewer; none, told, when they give no piece.
std::optional<viewer::Viewer> OpenViewer(const ViewOptions& options) {
    try {
        return viewer::Viewer(viewer::OpenPack(options.inputs));
    } catch (const viewer::PackError& e) {
        std::cerr << session::MessageLine(kProgram, e.what());
        return std::nullopt;
    }
}

int ViewHeadless(const ViewOptions& options) {
    KeySupply keys(options.keys);
    std::optional<viewer::Viewer> view = OpenViewer(options);
    if (!view) return kRefused;
    const char* stop = "keys used up";
    while (const std::optional<platform::KeyStroke> key = keys.Next()) {
        StopIfSignalled();
        if (view->Press(*key) == viewer::Viewer::Outcome::Quit) {
            stop = "quit";
            break;
        }
    }
    return WriteResults(options, *view, stop);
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
    std::optional<viewer::Viewer> view = OpenViewer(options);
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
