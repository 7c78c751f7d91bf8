#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/keystroke.h"
#include "platform/machine.h"

namespace session {

// Types a script's keys (--keys, the page's ?keys=) as a typist who waits for the
// program: a key is pressed as soon as the program is ready for one
// (ReadyForAScriptedKey); once the keys are used up, Ctrl-Break is, so that every
// run ends. The same
// keys give the same run on a virtual clock or a real one.
class ScriptedTypist {
public:
    // The next scripted key, or none once they are used up.
    using KeySource = std::function<std::optional<platform::KeyStroke>()>;

    explicit ScriptedTypist(KeySource keys) : keys_(std::move(keys)) {}

    // Presses the next key, or Ctrl-Break, when the program is ready for one; tells
    // whether it pressed one. A program that goes on waiting after a hundred
    // Ctrl-Breaks will not end by itself (a picture may have loaded over the key
    // buffer): that is a platform::PlatformFault.
    [[nodiscard]] bool PressWhenAwaited(platform::Machine& machine);

private:
    KeySource keys_;
    int breaksPressed_ = 0;
};

}  // namespace session
