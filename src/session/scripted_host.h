#pragma once

#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"

namespace session {

// A run on a script's keys and a virtual clock, with nothing shown while the program
// runs: the headless front end's, the terminal's line mode's, a scripted page's and
// the picture tool's.
class ScriptedHost final : public platform::Host {
public:
    // The next scripted key, or none once they are used up.
    using KeySource = std::function<std::optional<platform::KeyStroke>()>;

    ScriptedHost(platform::VirtualClock& clock, KeySource keys) : clock_(clock), keys_(std::move(keys)) {}

    void Present(const platform::Machine&) override {}

    // A scripted key is pressed when the program waits for one, the BIOS key buffer is
    // empty and no tone sounds; once they are used up, Ctrl-Break is, so that every run
    // ends.
    // Otherwise the clock jumps to the next timer interrupt.
    void Wait(platform::Machine& machine, uint64_t deadline) override;

private:
    platform::VirtualClock& clock_;
    KeySource keys_;
    int breaksPressed_ = 0;
};

}  // namespace session
