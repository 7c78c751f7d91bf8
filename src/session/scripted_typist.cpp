#include "session/scripted_typist.h"

#include "platform/fault.h"
#include "session/scripted_keys.h"

namespace session {
namespace {

constexpr int kMaximumBreaks = 100;

}  // namespace

bool ScriptedTypist::PressWhenAwaited(platform::Machine& machine) {
    if (!ReadyForAScriptedKey(machine)) return false;
    if (const auto key = keys_()) {
        machine.PressKey(*key);
        return true;
    }
    if (++breaksPressed_ > kMaximumBreaks) {
        throw platform::PlatformFault("the program goes on waiting for keys after Ctrl-Break");
    }
    machine.PressKey(platform::KeyStroke::CtrlBreak());
    return true;
}

}  // namespace session
