#include "session/scripted_host.h"

#include "platform/machine.h"

namespace session {

void ScriptedHost::Wait(platform::Machine& machine, uint64_t deadline) {
    if (typist_.PressWhenAwaited(machine)) return;
    clock_.AdvanceTo(deadline);
}

}  // namespace session
