#include "picture_tool/private/view.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "display/font.h"
#include "display/glyph_set.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"
#include "frontend/window/screen_window.h"
#include "keys/key_notation.h"
#include "picture_tool/private/batch.h"
#include "picture_tool/private/host_files.h"
#include "platform/clock.h"
#include "session/ending.h"
#include "session/host_text.h"
#include "session/report.h"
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

// The viewer of the inputs, or none when they give no pieces, which is told.
std::optional<viewer::Viewer> OpenViewer(const ViewOptions& options) {
    try {
        return viewer::Viewer(viewer::OpenPack(options.inputs));
    } catch (const viewer::PackError& e) {
        std::cerr << session::MessageLine(kProgram, e.what());
        return std::nullopt;
    }
}

// Where the last screen's text goes besides the results the options ask for.
enum class ScreenText : uint8_t { Nowhere, ToAPipe };

// The report and the screenshot of the viewer as it ended, `stop` saying how,
// written where the options ask, and with ScreenText::ToAPipe the last screen's
// text to standard output when neither goes there and it is no terminal; returns
// the exit status their writing leaves.
int WriteResults(const ViewOptions& options, const viewer::Viewer& view, std::string_view stop,
                 ScreenText screenText) {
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
    if (screenText == ScreenText::ToAPipe && !resultToStandardOutput && ::isatty(STDOUT_FILENO) != 1) {
        write(kStandardOutput, Bytes(session::ScreenLines(view.Screen(), display::GlyphSet())));
    }
    return status;
}

// The window's title: the piece's name and its place in the pack.
std::string TitleOf(const viewer::Viewer& view) {
    const viewer::ViewerPlace place = view.Place();
    const std::string& name = view.Entry().name;
    const std::size_t slash = name.find_last_of('/');
    return name.substr(slash == std::string::npos ? 0 : slash + 1) + " (" + std::to_string(place.piece + 1) + "/" +
           std::to_string(place.pieces) + ") - " + std::string(kProgram);
}

// What the window's events do to the viewer.
class ViewerEvents final : public window::WindowEvents {
public:
    explicit ViewerEvents(viewer::Viewer& view) : view_(view) {}

    [[nodiscard]] bool Quit() const { return quit_; }

    void Typed(platform::KeyStroke key) override {
        if (!quit_ && view_.Press(key) == viewer::Viewer::Outcome::Quit) quit_ = true;
    }
    // Every signal that reaches the window ends the viewer, SIGINT too: there is no
    // program to take a Ctrl-Break.
    void Signalled(int number) override { throw Stopped(number); }
    void Wheeled(int rows) override {
        if (!quit_) view_.Scroll(rows);
    }

private:
    viewer::Viewer& view_;
    bool quit_ = false;
};

}  // namespace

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
    return WriteResults(options, *view, stop, ScreenText::ToAPipe);
}

int ViewInWindow(const ViewOptions& options) {
    std::optional<viewer::Viewer> view = OpenViewer(options);
    if (!view) return kRefused;
    const platform::RealClock clock;  // the blink's
    std::optional<window::ScreenWindow> window;
    try {
        window.emplace(window::ScreenWindowOptions{.program = std::string(kProgram),
                                                   .title = TitleOf(*view),
                                                   .shape = display::FrameShape::SquarePixels,
                                                   .scale = options.scale});
    } catch (const std::runtime_error& e) {
        std::cerr << session::MessageLine(kProgram, e.what());
        return session::exit_status::kNoWindow;
    }
    ViewerEvents events(*view);
    std::string title = TitleOf(*view);
    const char* stop = "quit";
    try {
        while (!events.Quit()) {
            const display::ShownScreen& screen = view->Screen();
            const bool blinking = display::SomethingBlinks(screen);
            window->Show(screen, blinking ? display::BlinkPhaseAt(clock.Now()) : display::kBlinkShown);
            if (std::string now = TitleOf(*view); now != title) {
                title = std::move(now);
                window->SetTitle(title);
            }
            std::optional<std::chrono::steady_clock::time_point> until;
            if (blinking) until = clock.TimeOf(display::NextBlinkEdge(clock.Now()));
            window->Wait(until, events);
        }
    } catch (const session::Ending&) {
        // The window closed, which is quitting too, or its display went away.
        if (window::ScreenWindow::DisplayGone()) {
            window.reset();
            std::cerr << session::MessageLine(kProgram, "the window's display went away");
            return session::ExitStatus(session::Ending::WindowClosed(), 0);
        }
        stop = "closed";
    }
    window.reset();
    return WriteResults(options, *view, stop, ScreenText::Nowhere);
}

}  // namespace picture_tool
