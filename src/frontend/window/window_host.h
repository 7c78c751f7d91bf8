#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "display/font.h"
#include "display/frame_scaler.h"
#include "frontend/window/screen_window.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "session/person_input.h"
#include "session/scripted_keys.h"
#include "sound/speaker_output.h"

namespace window {

struct WindowOptions {
    display::FrameShape shape = display::FrameShape::Monitor;
    int scale = 1;  // the window's first size, as ScreenWindowOptions has it
    sound::SpeakerOutput* speaker = nullptr;  // none: silence
    display::Font font = display::kVgaFont;   // the glyphs the window draws with
    // Typed one a WindowHost::kScriptedKeyPace (session::PacedKeys), beside the
    // person's; once they are used up the show is the person's.
    std::vector<platform::KeyStroke> keys;
};

// The front end for a person at a desktop: the machine's screen in a ScreenWindow
// titled "slideshow", time from the wall clock, the speaker through
// `options.speaker`.
//
// The screen is drawn when it changes and at blink edges while something blinks. A
// wait blocks on the window's events until the next blink edge, or the machine's
// next timer interrupt when the program looks at the ticks. SIGINT is Ctrl-Break, as
// in the terminal, and the signals that end a terminal's run end it. Closing the
// window, or its display going away, ends the run (Ending::WindowClosed); a
// Ctrl-Break that the program has not acted on within a second, or a second one,
// ends it too (BreakRequests). At the end of the show the last screen stays until
// the person is done with it (Close).
class WindowHost final : public platform::Host {
public:
    // Opens the window as ScreenWindow does. When the speaker's output finds no
    // device, the title and standard error say so.
    WindowHost(platform::RealClock& clock, WindowOptions options);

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
    // What the window's events do to the machine.
    class MachineEvents;

    void Show(const platform::Machine& machine);
    void FollowSpeaker(const platform::Machine& machine);
    // Tells, once, that the speaker's output found no device; the show is then silent.
    void NoteSpeakerFailure();

    platform::RealClock& clock_;
    WindowOptions options_;
    ScreenWindow window_;
    bool blinking_ = false;  // something on the shown screen blinks

    session::PersonInput person_;  // the keys typed and the breaks asked for
    session::PacedKeys scripted_{options_.keys, kScriptedKeyPace};
};

}  // namespace window
