#include "frontend/terminal/viewer_terminal.h"

#include <algorithm>
#include <csignal>

#include "platform/clock.h"
#include "session/ending.h"

namespace terminal {
namespace {

// The viewer on a taken terminal: what the person does goes to the viewer, and each
// change is drawn.
class ViewerEvents final : public TerminalEvents {
public:
    ViewerEvents(viewer::Viewer& viewer, TakenTerminal& terminal) : viewer_(viewer), terminal_(terminal) {
        FollowSize();
        Advance();
    }

    [[nodiscard]] bool Quit() const { return quit_; }

    // When the terminal or the viewer next needs a look: a piece arriving as over a
    // modem shows more at its times.
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> WakeAt() const {
        std::optional<std::chrono::steady_clock::time_point> until = terminal_.WakeAt();
        if (const std::optional<uint64_t> change = viewer_.NextChange()) {
            const auto due = clock_.TimeOf(*change);
            until = until ? std::min(*until, due) : due;
        }
        return until;
    }

    // The viewer's time moved on to the clock's, and what that changed drawn.
    void Advance() {
        viewer_.AdvanceTo(clock_.Now());
        Redraw();
    }

    void Typed(platform::KeyStroke key) override {
        if (quit_) return;
        viewer_.AdvanceTo(clock_.Now());
        quit_ = viewer_.Press(key) == viewer::Viewer::Outcome::Quit;
        if (!quit_) Redraw();
    }

    // Ctrl-C typed quits as q does; SIGINT from outside ends the viewer as a signal.
    void Interrupted(int signal) override {
        if (signal != 0) throw session::Ending::BySignal(signal);
        quit_ = true;
    }

    void Redraw() override {
        FollowSize();
        const TerminalSize size = terminal_.Size();
        const std::string notice = terminal_.NoticeShown();
        // A notice stands on the status line's row for as long as it is shown.
        const int rows = notice.empty() ? size.rows : size.rows - 1;
        terminal_.Write(terminal_.Renderer().Render(viewer_.Screen(), {0, rows, 0, size.columns, notice}));
    }

private:
    void FollowSize() {
        const TerminalSize size = terminal_.Size();
        if (size == followed_) return;
        followed_ = size;
        viewer_.Resize({size.rows, size.columns, true});
    }

    viewer::Viewer& viewer_;
    TakenTerminal& terminal_;
    platform::RealClock clock_;
    TerminalSize followed_;
    bool quit_ = false;
};

}  // namespace

void ViewInTerminal(viewer::Viewer& viewer, TakingOptions options, int inputFd, int outputFd) {
    options.alternateScreen = options.capabilities.alternateScreen;
    TakenTerminal terminal(std::move(options), inputFd, outputFd);
    ViewerEvents events(viewer, terminal);
    while (!events.Quit()) {
        terminal.Wait(events, events.WakeAt());
        if (!events.Quit()) events.Advance();
    }
}

}  // namespace terminal
