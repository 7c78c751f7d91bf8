#include "frontend/window/viewer_window.h"

#include <chrono>
#include <optional>

#include "frontend/window/screen_window.h"
#include "platform/clock.h"
#include "session/ending.h"

namespace window {
namespace {

// The window's title: the piece's name and its place in the pack.
std::string TitleOf(const viewer::Viewer& viewer, const std::string& program) {
    const viewer::ViewerPlace place = viewer.Place();
    const std::string& name = viewer.Entry().name;
    const std::size_t slash = name.find_last_of('/');
    return name.substr(slash == std::string::npos ? 0 : slash + 1) + " (" + std::to_string(place.piece + 1) + "/" +
           std::to_string(place.pieces) + ") - " + program;
}

// What the window's events do to the viewer.
class ViewerEvents final : public WindowEvents {
public:
    explicit ViewerEvents(viewer::Viewer& viewer) : viewer_(viewer) {}

    [[nodiscard]] bool Quit() const { return quit_; }

    void Typed(platform::KeyStroke key) override {
        if (!quit_) quit_ = viewer_.Press(key) == viewer::Viewer::Outcome::Quit;
    }
    void Signalled(int number) override { throw session::Ending::BySignal(number); }
    void Wheeled(int rows) override {
        if (!quit_) viewer_.Scroll(rows);
    }

private:
    viewer::Viewer& viewer_;
    bool quit_ = false;
};

}  // namespace

ViewerStop ViewInWindow(viewer::Viewer& viewer, const ViewerWindowOptions& options) {
    const platform::RealClock clock;  // the blink's
    std::string title = TitleOf(viewer, options.program);
    ScreenWindow window({.program = options.program,
                         .title = title,
                         .shape = display::FrameShape::SquarePixels,
                         .scale = options.scale});
    ViewerEvents events(viewer);
    try {
        while (!events.Quit()) {
            const display::ShownScreen& screen = viewer.Screen();
            const bool blinking = display::SomethingBlinks(screen);
            window.Show(screen, blinking ? display::BlinkPhaseAt(clock.Now()) : display::kBlinkShown);
            if (std::string now = TitleOf(viewer, options.program); now != title) {
                title = std::move(now);
                window.SetTitle(title);
            }
            std::optional<std::chrono::steady_clock::time_point> until;
            if (blinking) until = clock.TimeOf(display::NextBlinkEdge(clock.Now()));
            window.Wait(until, events);
        }
    } catch (const session::Ending& ending) {
        // Closing the window is quitting; its display going away is not.
        if (ending.stop != session::Ending::Stop::Closed || ScreenWindow::DisplayGone()) throw;
        return ViewerStop::Closed;
    }
    return ViewerStop::Quit;
}

}  // namespace window
