#include "session/scripted_keys.h"

namespace session {

bool ReadyForAScriptedKey(const platform::Machine& machine) {
    return machine.bios.KeyAwaited() && machine.bios.KeyBufferEmpty() && machine.keyboard.Idle() &&
           !machine.speaker.Playing();
}

std::optional<platform::KeyStroke> PacedKeys::Due(const platform::Machine& machine, SteadyClock::time_point now) {
    if (next_ == keys_.size() || !ReadyForAScriptedKey(machine)) {
        dueAt_.reset();
        return std::nullopt;
    }
    if (!dueAt_) dueAt_ = now + pace_;
    if (now < *dueAt_) return std::nullopt;
    dueAt_.reset();
    return keys_[next_++];
}

}  // namespace session
