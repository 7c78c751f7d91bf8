#pragma once

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "display/font.h"
#include "display/frame_scaler.h"
#include "display/pixel_renderer.h"
#include "display/screen_changes.h"
#include "display/shown_screen.h"
#include "keys/physical_keys.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "sdl/sdl_library.h"
#include "session/person_input.h"
#include "session/scripted_keys.h"
#include "sound/speaker_output.h"

namespace window {

struct WindowOptions {
    display::FrameShape shape = display::FrameShape::Monitor;
    int scale = 1;  // the window's first size, in multiples of 720x540 or, with square pixels, 720x400,
                    // lowered where the display has no room for it (FirstWindowSize)
    sound::SpeakerOutput* speaker = nullptr;  // none: silence
    display::Font font = display::kVgaFont;   // the glyphs the window draws with
    // Typed one a WindowHost::kScriptedKeyPace (session::PacedKeys), beside the
    // person's; once they are used up the show is the person's.
    std::vector<platform::KeyStroke> keys;
};

// The signals a window run acts on, taken by a thread of their own and handed to the
// window's event queue, which is what the run waits on: SIGINT is Ctrl-Break, and
// the signals that end a terminal's run (session::EndingSignals) end it. The signals
// are blocked in the thread that makes it, and so in every thread started after it
// (the window's, the audio's), until it goes.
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

// The front end for a person at a desktop: the screen in the adapter's own pixels in
// a window titled "slideshow", keys from the window's key events and text input,
// time from the wall clock, the speaker through `options.speaker`.
//
// Only what changed is drawn, when the screen changes and at blink edges while
// something blinks: the cells into the frame, the frame's changed block scaled into
// the window, and only that block sent to the display. A wait blocks on the window's
// events until the next blink edge, or the machine's next timer interrupt when the
// program looks at the ticks. Alt+Enter toggles full screen (by the window's own
// size where no window manager would act on the request); F12 saves
// the window's picture as a PNG image in the current directory. Closing the window,
// or its display going away, ends the run (Ending::WindowClosed); a Ctrl-Break that
// the program has not acted on within a second, or a second one, ends it too
// (BreakRequests). At the end of the show the last screen stays until the person is
// done with it (Close).
class WindowHost final : public platform::Host {
public:
    // Opens the window on the display that DISPLAY or WAYLAND_DISPLAY names (or
    // with the driver that SDL_VIDEODRIVER names); throws std::runtime_error saying
    // what was tried when SDL cannot be loaded or no display answers. When the
    // speaker's output finds no device, the title and standard error say so.
    WindowHost(platform::RealClock& clock, WindowOptions options);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // How long the program waits for each of the options' keys: a recording of
    // the window shows every screen they lead to.
    static constexpr std::chrono::milliseconds kScriptedKeyPace{1000};

    void Present(const platform::Machine& machine) override;
    void Wait(platform::Machine& machine, uint64_t deadline) override;
    // Acts on the signals that came while the program worked.
    void Notice(platform::Machine& machine) override;

    // The end of the show: the last screen stays in the window, still, as a
    // screenshot shows it (blinking things in their visible half), until a key is
    // pressed, the window is closed or a signal comes.
    void Close(const platform::Machine& machine);

private:
    void Show(const platform::Machine& machine);
    void Show(const display::ShownScreen& screen, display::BlinkPhase phase);
    // Scales the whole frame into a window of the size it has now.
    void PutWholeFrame();
    // Sends a block of the canvas to the display.
    void PutOnDisplay(display::PixelRect block);
    void Handle(const SDL_Event& event, platform::Machine& machine);
    void HandleKey(const SDL_KeyboardEvent& key, platform::Machine& machine);
    void FollowSpeaker(const platform::Machine& machine);
    // Tells, once, that the speaker's output found no device; the show is then silent.
    void NoteSpeakerFailure();
    void ToggleFullScreen();
    // Ends the run when the display has gone away meanwhile.
    void CheckDisplay() const;
    void SaveScreenshot() const;

    const sdl::SdlLibrary& sdl_ = sdl::Sdl();
    platform::RealClock& clock_;
    WindowOptions options_;
    SignalWatch signals_;  // before SDL starts its threads
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvas_ = nullptr;  // the window's pixels, 0x00RRGGBB, as last scaled
    std::optional<display::FrameScaler> scaler_;
    std::optional<SDL_Rect> windowedPlace_;  // full screen by its own size: where it was before

    display::ShownFrame frame_{options_.font};
    bool blinking_ = false;  // something on the shown screen blinks

    keys::KeyEventMapper keys_;
    session::PersonInput person_;  // the keys typed and the breaks asked for
    session::PacedKeys scripted_{options_.keys, kScriptedKeyPace};
};

}  // namespace window
