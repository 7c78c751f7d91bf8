#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "session/break_requests.h"
#include "session/report.h"
#include "session/scripted_host.h"

namespace headless {

// The front end for tests, pipes and scripts: the keys of a script, or else standard
// input a byte a key, read as the program asks for them; time from a virtual clock;
// nothing shown while the program runs.
//
// Signals act as on the other front ends, whether the program waits (for standard
// input, say) or works: SIGINT is Ctrl-Break, which ends the run all the same when
// the program has not acted on it within a second (session::BreakRequests); every
// other signal whose default would end the process (session::EndingSignals) ends
// the run (Ending::BySignal), so that its results are written. The handlers only
// write the signal's number into a pipe, which the host reads when it waits, when
// the busy machine lets it notice the world, and while it waits for standard input.
// One HeadlessHost at a time per process: the signal handlers are the process's.
class HeadlessHost final : public platform::Host {
public:
    // `keys` are the script's (--keys); with none, standard input's bytes are the keys.
    // Installs the signal handlers.
    HeadlessHost(platform::VirtualClock& clock, std::optional<std::vector<platform::KeyStroke>> keys);
    // Puts the signal handlers back.
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    void Present(const platform::Machine& machine) override { scripted_.Present(machine); }
    void Wait(platform::Machine& machine, uint64_t deadline) override;
    void Notice(platform::Machine& machine) override;

    // How the last screen is written to standard output: a pipe or a file gets it
    // as text in UTF-8; a terminal in its colours, as the terminal front end draws
    // them, or as text in its charset where it cannot be drawn on (TERM=dumb).
    [[nodiscard]] static session::ScreenWriting ScreenForStandardOutput();

private:
    // Acts on the signals that came: SIGINT is asked for as a break, and true is
    // returned for it; any other ends the run.
    bool TakeSignals();
    // The next byte of standard input as a key, read a chunk at a time, waiting for
    // it or a signal; Ctrl-Break for SIGINT; none at the input's end.
    std::optional<platform::KeyStroke> NextInputKey();

    session::BreakRequests breaks_;
    std::vector<uint8_t> input_;  // read from standard input, not yet a key
    std::size_t inputTaken_ = 0;
    bool inputEnded_ = false;
    session::ScriptedHost scripted_;
};

}  // namespace headless
