#include "session/scripted_host.h"

#include "platform/fault.h"
#include "platform/machine.h"

namespace session {
namespace {

// A program that goes on waiting after this many Ctrl-Breaks will not end by itself:
// a picture may have loaded over the key buffer.
constexpr int kMaximumBreaks = 100;

}  // namespace

void ScriptedHost::Wait(platform::Machine& machine, uint64_t deadline) {
    // The typist waits for a sounding tone to end, so that each sound has its full
    // length whenever the keys come.
    if (machine.bios.KeyAwaited() && machine.bios.KeyBufferEmpty() && machine.keyboard.Idle() &&
        !machine.speaker.Playing()) {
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
