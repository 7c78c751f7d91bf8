#pragma once

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "display/font.h"
#include "display/frame_scaler.h"
#include "display/pixel_renderer.h"
#include "display/screen_changes.h"
#include "display/shown_screen.h"
#include "keys/physical_keys.h"
#include "platform/keystroke.h"
#include "sdl/sdl_library.h"

namespace window {

// The signals a window run acts on, taken by a thread of their own and handed to the
// window's event queue, which is what the run waits on: SIGINT, and the signals that
// end a terminal's run (session::EndingSignals). The signals are blocked in the
// thread that makes it, and so in every thread started after it (the window's, the
// audio's), until it goes.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Takes the first signal waiting in the window's queue, if any, into `event`.
    [[nodiscard]] bool Take(SDL_Event& event) const;

    // The signal an event of the window's queue carries, if it is one of these.
    [[nodiscard]] std::optional<int> SignalOf(const SDL_Event& event) const;

private:
    const sdl::SdlLibrary& sdl_ = sdl::Sdl();
    uint32_t eventType_ = 0;
    sigset_t watched_{};
    sigset_t previousMask_{};
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

// How a screen's pixels are shaped in a window.
enum class PixelShape : uint8_t {
    Monitor,           // as the monitor shows them, as tall as the letter spacing makes them at 4:3
    Square,            // square, at any scale
    SquareWholeScale,  // square, at a whole scale, 1 at the least: the frame's own pixels, each a block
};

struct ScreenWindowOptions {
    std::string program = "slideshow";  // the name its messages on standard error begin with
    std::string title = program;
    PixelShape shape = PixelShape::Monitor;
    // The first screen's frame, letter spacing and aspect, of which the window's first size
    // is `scale` times (720x540 or, with square pixels, 720x400 a step for the
    // machine's), lowered where the display has no room for it (FirstWindowSize).
    display::PixelRect frame = display::kMachineFrame;
    int cellWidth = display::kCellWidth;
    bool legacyAspect = false;
    int scale = 1;
    display::Font font = display::kVgaFont;  // the glyphs the window draws with
};

// What a window's user does with what a person, or the system, did to the window.
class WindowEvents {
public:
    // A key typed, as the PC's keyboard gives it.
    virtual void Typed(platform::KeyStroke key) = 0;
    // A signal from outside: SIGINT, or one of those that end a run.
    virtual void Signalled(int number) = 0;
    // The mouse wheel turned by `rows` rows' worth, towards the end when positive.
    virtual void Wheeled(int /*rows*/) {}

protected:
    ~WindowEvents() = default;
};

// A window on the desktop that shows a shown screen in the adapter's own pixels,
// for the show's host and for the viewer alike: keys from the window's key events
// and text input, the signals from a thread of their own, both through the window's
// event queue.
//
// Only what changed is drawn: the cells into the frame, the frame's changed block
// scaled into the window, and only that block sent to the display. The pixels are
// of the options' shape, or the monitor's where the screen asks for the legacy
// aspect; the monitor's stretch them as the letter spacing shown asks
// (MonitorPixelAspect).
// A screen whose frame has another size or shape than the last one's takes a window
// of its size at the same scale (FollowedWindowSize), unless the window is full
// screen. Alt+Enter toggles
// full screen (by the window's own size where no window manager would act on the
// request); F12 saves the window's picture as a PNG image in the current directory.
// Closing the window, or its display going away, throws session::Ending::
// WindowClosed out of the wait that finds it.
class ScreenWindow {
public:
    using SteadyClock = std::chrono::steady_clock;

    // Opens the window on the display that DISPLAY or WAYLAND_DISPLAY names (or
    // with the driver that SDL_VIDEODRIVER names); throws std::runtime_error saying
    // what was tried when SDL cannot be loaded or no display answers.
    explicit ScreenWindow(ScreenWindowOptions options);
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    // Brings the window to `screen` in `phase`, drawing only what looks different.
    void Show(const display::ShownScreen& screen, display::BlinkPhase phase);
    // The phase the window shows its screen in.
    [[nodiscard]] display::BlinkPhase Phase() const { return frame_.Phase(); }
    void SetTitle(const std::string& title);

    // Waits for the window's events until one comes or `until` (none: until an event
    // comes), and hands `events` what every event that came meant for it.
    void Wait(std::optional<SteadyClock::time_point> until, WindowEvents& events);
    // Hands `events` the signals that came meanwhile, without asking the display for
    // its events: they are queued by a thread of their own.
    void TakeSignals(WindowEvents& events);
    // Throws session::Ending::WindowClosed when the display has gone away.
    void CheckDisplay() const;
    // Whether the window's display has gone away, as against being closed.
    [[nodiscard]] static bool DisplayGone();

    // The screen shown stays in the window, still, until a key is pressed, the window
    // is closed or a signal comes.
    void StayUntilDismissed();

private:
    void Handle(const SDL_Event& event, WindowEvents& events);
    void HandleKey(const SDL_KeyboardEvent& key, WindowEvents& events);
    // How the frame shown is fitted to the window: its size, and the shape of its
    // pixels.
    struct Fit {
        display::FrameShape shape;
        display::PixelRect frame;
        display::PixelAspect aspect;

        friend bool operator==(const Fit&, const Fit&) = default;
    };
    [[nodiscard]] Fit FitNow() const;
    // Scales the whole frame into a window of the size it has now.
    void PutWholeFrame();
    // Brings the window to the screen's fit when it is not the one it was scaled
    // for: of the size that keeps the scale, unless it is full screen, and scaled
    // afresh. Returns whether it was not.
    bool Refit();
    // Sends a block of the canvas to the display.
    void PutOnDisplay(display::PixelRect block);
    void ToggleFullScreen();
    void SaveScreenshot() const;

    const sdl::SdlLibrary& sdl_ = sdl::Sdl();
    ScreenWindowOptions options_;
    SignalWatch signals_;  // before SDL starts its threads
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvas_ = nullptr;  // the window's pixels, 0x00RRGGBB, as last scaled
    std::optional<display::FrameScaler> scaler_;
    std::optional<Fit> fitted_;  // what the scaler was made for
    std::optional<SDL_Rect> windowedPlace_;  // full screen by its own size: where it was before

    display::ShownFrame frame_{options_.font};
    keys::KeyEventMapper keys_;
};

}  // namespace window
