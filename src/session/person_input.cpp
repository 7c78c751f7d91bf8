#include "session/person_input.h"

#include <algorithm>

#include "display/pixel_renderer.h"

namespace session {

void PersonInput::Type(platform::Machine& machine, platform::KeyStroke key) {
    if (key.kind == platform::KeyStroke::Kind::CtrlBreak) {
        Break(machine, 0);
        return;
    }
    typed_.Type(machine, key);
}

void PersonInput::Break(platform::Machine& machine, int signal) {
    breaks_.Asked(signal);
    typed_.Break(machine);
}

std::optional<uint64_t> PersonInput::WakeCycle(const platform::Machine& machine, uint64_t deadline, bool blinking) {
    std::optional<uint64_t> wake;
    if (!machine.TicksPassUnseen()) wake = deadline;
    if (blinking) wake = std::min(wake.value_or(UINT64_MAX), display::NextBlinkEdge(machine.Now()));
    return wake;
}

std::optional<PersonInput::SteadyClock::time_point> PersonInput::WakeAt(const platform::RealClock& clock,
                                                                        const platform::Machine& machine,
                                                                        uint64_t deadline, bool blinking) const {
    std::optional<SteadyClock::time_point> until;
    if (const std::optional<uint64_t> wake = WakeCycle(machine, deadline, blinking)) until = clock.TimeOf(*wake);
    if (const auto breakDue = BreakDue()) until = std::min(until.value_or(*breakDue), *breakDue);
    return until;
}

}  // namespace session
