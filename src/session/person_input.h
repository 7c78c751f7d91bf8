#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "keys/typed_keys.h"
#include "platform/clock.h"
#include "platform/keystroke.h"
#include "platform/machine.h"
#include "session/break_requests.h"

namespace session {

// What a person gives a run in the terminal, the window or the page, whatever the
// front end's own source of events: the keys typed, held until the program takes
// them, and the breaks asked for, with the last word on a break that the program does
// not act on. A host's wait presses a key held (PressHeld) and is over if it did;
// else it sleeps on its own events until WakeAt (or WakeCycle and BreakDue), hands
// what came to Type and Break, and ends with Settle.
class PersonInput {
public:
    using SteadyClock = BreakRequests::SteadyClock;

    // A key typed; a Ctrl-Break among them is a break asked for by a key.
    void Type(platform::Machine& machine, platform::KeyStroke key);
    // A break asked for, pressed at once: `signal` is SIGINT when the signal asked,
    // 0 when a key or a button did.
    void Break(platform::Machine& machine, int signal);

    // Presses the oldest key held once the program has taken those before it; tells
    // whether it pressed one.
    [[nodiscard]] bool PressHeld(platform::Machine& machine) { return typed_.PressNext(machine); }

    // When a wait ends by itself, in the machine's time: at `deadline`, the next timer
    // interrupt, unless its ticks pass unseen; at the blink's next edge, when the
    // screen shows a blink. None when only an event ends it.
    [[nodiscard]] static std::optional<uint64_t> WakeCycle(const platform::Machine& machine, uint64_t deadline,
                                                           bool blinking);
    // The latest a wait may last, on the host's clock: a waiting break's grace.
    [[nodiscard]] std::optional<SteadyClock::time_point> BreakDue() const { return breaks_.Due(); }
    // The earlier of the two on a machine that runs by `clock`.
    [[nodiscard]] std::optional<SteadyClock::time_point> WakeAt(const platform::RealClock& clock,
                                                                const platform::Machine& machine, uint64_t deadline,
                                                                bool blinking) const;

    // Ends the run for a break that has waited its grace.
    void CheckBreaks() const { breaks_.Check(); }
    // After a wait, and at a look while the machine works: CheckBreaks, and presses
    // the next key held.
    void Settle(platform::Machine& machine) {
        CheckBreaks();
        (void)PressHeld(machine);
    }

private:
    keys::TypedKeys typed_;
    BreakRequests breaks_;
};

}  // namespace session
