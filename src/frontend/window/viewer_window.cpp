#include "frontend/window/viewer_window.h"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "frontend/window/screen_window.h"
#include "platform/clock.h"
#include "session/ending.h"
#include "sound/speaker_audio.h"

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

// What the window's events do to the viewer, each at the moment it came.
class ViewerEvents final : public WindowEvents {
public:
    ViewerEvents(viewer::Viewer& viewer, const platform::RealClock& clock) : viewer_(viewer), clock_(clock) {}

    [[nodiscard]] bool Quit() const { return quit_; }

    void Typed(platform::KeyStroke key) override {
        if (quit_) return;
        viewer_.AdvanceTo(clock_.Now());
        quit_ = viewer_.Press(key) == viewer::Viewer::Outcome::Quit;
    }
    void Signalled(int number) override { throw session::Ending::BySignal(number); }
    void Wheeled(int rows) override {
        if (quit_) return;
        viewer_.AdvanceTo(clock_.Now());
        viewer_.Scroll(rows);
    }

private:
    viewer::Viewer& viewer_;
    const platform::RealClock& clock_;
    bool quit_ = false;
};

// The viewer's music through the audio device, opened once there is any to play.
class Music {
public:
    Music(const platform::RealClock& clock, std::string program) : clock_(clock), program_(std::move(program)) {}

    void Follow(const platform::SpeakerTimeline& speaker) {
        if (!audio_ && !speaker.Playing() && speaker.EndedCount() == 0) return;
        if (!audio_) audio_.emplace(clock_);
        if (silent_) return;
        if (const std::optional<std::string> failure = audio_->Failure()) {
            silent_ = true;
            std::cerr << program_ << ": no audio device (" << *failure << "); the music is silent\n";
            return;
        }
        audio_->Follow(speaker);
    }

private:
    const platform::RealClock& clock_;
    std::string program_;
    std::optional<sound::SpeakerAudio> audio_;
    bool silent_ = false;
};

}  // namespace

ViewerStop ViewInWindow(viewer::Viewer& viewer, const ViewerWindowOptions& options) {
    const platform::RealClock clock;  // the viewer's, and the blink's
    viewer.Resize(viewer::kWideScreen);
    viewer.AdvanceTo(clock.Now());
    std::string title = TitleOf(viewer, options.program);
    // Square pixels, as on a display of today, unless a piece asks for the legacy
    // monitor's.
    ScreenWindow window({.program = options.program,
                         .title = title,
                         .shape = PixelShape::Square,
                         .frame = display::FrameOf(viewer.Screen()),
                         .cellWidth = viewer.Screen().cellWidth,
                         .legacyAspect = viewer.Screen().legacyAspect,
                         .scale = options.scale});
    Music music(clock, options.program);  // after the window, whose signal watch its thread keeps to
    ViewerEvents events(viewer, clock);
    try {
        while (!events.Quit()) {
            viewer.AdvanceTo(clock.Now());
            music.Follow(viewer.Speaker());
            const display::ShownScreen& screen = viewer.Screen();
            const bool blinking = display::SomethingBlinks(screen);
            window.Show(screen, blinking ? display::BlinkPhaseAt(clock.Now()) : display::kBlinkShown);
            if (std::string now = TitleOf(viewer, options.program); now != title) {
                title = std::move(now);
                window.SetTitle(title);
            }
            // Awake for the blink's next edge and the piece's next arrival or note.
            std::optional<uint64_t> wake = viewer.NextChange();
            if (blinking) wake = std::min(wake.value_or(UINT64_MAX), display::NextBlinkEdge(clock.Now()));
            std::optional<std::chrono::steady_clock::time_point> until;
            if (wake) until = clock.TimeOf(*wake);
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
