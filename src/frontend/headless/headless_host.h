#pragma once

#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "session/report.h"
#include "session/scripted_host.h"
#include "session/signalled_input.h"

namespace headless {

// The front end for tests, pipes and scripts: the keys of a script, or else standard
// input a byte a key, read as the program asks for them; time from a virtual clock;
// nothing shown while the program runs.
// Signals act as on the other front ends (session::SignalledInput).
// One HeadlessHost at a time per process: the signal handlers are the process's.
class HeadlessHost final : public platform::Host {
public:
    // `keys` are the script's (--keys); with none, standard input's bytes are the keys.
    // Installs the signal handlers.
    HeadlessHost(platform::VirtualClock& clock, std::optional<std::vector<platform::KeyStroke>> keys);

    void Present(const platform::Machine& machine) override { scripted_.Present(machine); }
    void Wait(platform::Machine& machine, uint64_t deadline) override;
    void Notice(platform::Machine& machine) override;

    // How the last screen is written to standard output: a pipe or a file gets it
    // as text in UTF-8; a terminal in its colours, as the terminal front end draws
    // them, or as text in its charset where it cannot be drawn on (TERM=dumb).
    [[nodiscard]] static session::ScreenWriting ScreenForStandardOutput();

private:
    session::SignalledInput input_;  // standard input's
    session::ScriptedHost scripted_;
};

}  // namespace headless
