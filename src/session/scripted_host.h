#pragma once

#include <utility>

#include "platform/clock.h"
#include "platform/host.h"
#include "session/scripted_typist.h"

namespace session {

// A run on a script's keys and a virtual clock, with nothing shown while the program
// runs: the headless front end's, the terminal's line mode's and the picture tool's.
class ScriptedHost final : public platform::Host {
public:
    using KeySource = ScriptedTypist::KeySource;

    ScriptedHost(platform::VirtualClock& clock, KeySource keys) : clock_(clock), typist_(std::move(keys)) {}

    void Present(const platform::Machine&) override {}

    // The typist presses the next key when the program is ready for one
    // (ScriptedTypist); otherwise the clock jumps to the next timer interrupt.
    void Wait(platform::Machine& machine, uint64_t deadline) override;

private:
    platform::VirtualClock& clock_;
    ScriptedTypist typist_;
};

}  // namespace session
