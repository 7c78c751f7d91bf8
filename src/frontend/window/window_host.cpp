#include "frontend/window/window_host.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "session/ending.h"

namespace window {

using platform::KeyStroke;
using SteadyClock = std::chrono::steady_clock;

class WindowHost::MachineEvents final : public WindowEvents {
public:
    MachineEvents(session::PersonInput& person, platform::Machine& machine) : person_(person), machine_(machine) {}

    void Typed(KeyStroke key) override { person_.Type(machine_, key); }
    void Signalled(int number) override {
        if (number != SIGINT) throw session::Ending::BySignal(number);
        // SIGINT stands for Ctrl-Break, as in the terminal.
        person_.Break(machine_, SIGINT);
    }

private:
    session::PersonInput& person_;
    platform::Machine& machine_;
};

WindowHost::WindowHost(platform::RealClock& clock, WindowOptions options)
    : clock_(clock),
      options_(std::move(options)),
      window_({.shape = options_.shape == display::FrameShape::SquarePixels ? PixelShape::SquareWholeScale
                                                                            : PixelShape::Monitor,
               .scale = options_.scale,
               .font = options_.font}) {}

void WindowHost::Present(const platform::Machine& machine) {
    FollowSpeaker(machine);
    Show(machine);
    window_.CheckDisplay();
}

void WindowHost::FollowSpeaker(const platform::Machine& machine) {
    NoteSpeakerFailure();
    if (options_.speaker) options_.speaker->Follow(machine.speaker);
}

void WindowHost::NoteSpeakerFailure() {
    const std::optional<std::string> failure = options_.speaker ? options_.speaker->Failure() : std::nullopt;
    if (!failure) return;
    // Said where it is seen: in the window's title, and with the reason on standard
    // error, which the window does not draw on.
    options_.speaker = nullptr;
    window_.SetTitle("slideshow (silent: no audio device)");
    std::cerr << "slideshow: no audio device (" << *failure << "); the speaker is silent\n";
}

void WindowHost::Show(const platform::Machine& machine) {
    const display::ShownScreen screen = display::ReadShownScreen(machine);
    blinking_ = display::SomethingBlinks(screen);
    window_.Show(screen, blinking_ ? display::BlinkPhaseAt(clock_.Now()) : display::kBlinkShown);
}

void WindowHost::Wait(platform::Machine& machine, uint64_t deadline) {
    // The machine presents before it waits, and nothing but a blink changes the
    // screen while it waits.
    if (blinking_ && display::BlinkPhaseAt(clock_.Now()) != window_.Phase()) Show(machine);
    if (const std::optional<KeyStroke> key = scripted_.Due(machine, SteadyClock::now())) person_.Type(machine, *key);
    if (person_.PressHeld(machine)) return;
    // Ticks nobody looks at need no waking for; a blink does.
    std::optional<SteadyClock::time_point> until = person_.WakeAt(clock_, machine, deadline, blinking_);
    if (const auto due = scripted_.DueAt()) until = std::min(until.value_or(*due), *due);
    MachineEvents events(person_, machine);
    window_.Wait(until, events);
    NoteSpeakerFailure();
    person_.Settle(machine);
}

void WindowHost::Close(const platform::Machine& machine) {
    FollowSpeaker(machine);
    window_.Show(display::ReadShownScreen(machine), display::kBlinkShown);
    window_.SetTitle("slideshow (ended: press a key or close the window)");
    window_.StayUntilDismissed();
}

void WindowHost::Notice(platform::Machine& machine) {
    MachineEvents events(person_, machine);
    window_.TakeSignals(events);
    person_.CheckBreaks();
}

}  // namespace window
