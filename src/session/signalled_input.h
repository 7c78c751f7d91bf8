#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keystroke.h"
#include "session/break_requests.h"

namespace session {

// Signals and keys for a front end that reads its keys from a file descriptor and has
// no display of its own to wait on (headless, the terminal's line mode). Signals act as
// on the other front ends, whether the program waits (for the input, say) or works:
// SIGINT is Ctrl-Break, which ends the run all the same when the program has not acted
// on it within a second (BreakRequests); every other signal whose default would end
// the process (EndingSignals) ends the run (Ending::BySignal), so that its results are
// written. The handlers only write the signal's number into a pipe, which is read when
// the host waits, when the busy machine lets it notice the world, and while the input
// is waited for, together with the input.
// One at a time per process: the signal handlers are the process's.
class SignalledInput {
public:
    // Installs the signal handlers; the keys are read from `inputFd`.
    explicit SignalledInput(int inputFd);
    // Puts the signal handlers back.
    ~SignalledInput();
    SignalledInput(const SignalledInput&) = delete;
    SignalledInput& operator=(const SignalledInput&) = delete;

    // Acts on the signals that came: SIGINT is asked for as a break, and true is
    // returned for it; any other ends the run. Then ends the run when a break has
    // waited its grace.
    [[nodiscard]] bool TakeSignals();

    // Whether a key was read and not yet taken, so that NextKey will not wait.
    [[nodiscard]] bool HasKeyRead() const { return taken_ < read_.size(); }
    // The next byte of the input as a key, read a chunk at a time, waiting for it or a
    // signal; Ctrl-Break for SIGINT; none at the input's end.
    [[nodiscard]] std::optional<platform::KeyStroke> NextKey();

private:
    int input_;
    BreakRequests breaks_;
    std::vector<uint8_t> read_;  // read from the input, not yet a key
    std::size_t taken_ = 0;
    bool ended_ = false;
};

}  // namespace session
