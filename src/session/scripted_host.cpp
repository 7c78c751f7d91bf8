#include "session/scripted_host.h"

#include "platform/fault.h"
#include "platform/machine.h"
#include "session/scripted_keys.h"

namespace session {
namespace {

// A program that goes on waiting after this many Ctrl-Breaks will not end by itself:
// a picture may have loaded over the key buffer.
constexpr int kMaximumBreaks = 100;

}  // namespace

void ScriptedHost::Wait(platform::Machine& machine, uint64_t deadline) {
    if (ReadyForAScriptedKey(machine)) {
        if (const auto key = keys_()) {
            machine.PressKey(*key);
            return;
        }
        if (++breaksPressed_ > kMaximumBreaks) {
            throw platform::PlatformFault("the program goes on waiting for keys after Ctrl-Break");
        }
        machine.PressKey(platform::KeyStroke::CtrlBreak());
        return;
    }
    clock_.AdvanceTo(deadline);
}

}  // namespace session
