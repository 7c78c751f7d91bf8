#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/glyph_set.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "session/scripted_host.h"
#include "session/signalled_input.h"

namespace terminal {

// The front end for a terminal that cannot place the cursor (TERM=dumb, a serial
// line, an editor's shell buffer): the show runs as headless does, on a virtual
// clock, with the keys typed in the terminal a line at a time, and it is shown as a
// line-mode program shows its work. Each time the program waits for a key that has
// not been typed yet, the rows of the screen that came since the last look are
// written out, and the cursor's row up to the cursor, so that a prompt stands where
// the answer is typed; the terminal itself echoes the answer. A screen that scrolled
// goes on from its new rows; one that was drawn afresh, as a picture loaded, is
// written whole. Signals act as on the other front ends (session::SignalledInput).
// One LineModeHost at a time per process: the signal handlers are the process's.
class LineModeHost final : public platform::Host {
public:
    // Installs the signal handlers.
    LineModeHost(platform::VirtualClock& clock, display::GlyphSet glyphs, int inputFd = STDIN_FILENO,
                 int outputFd = STDOUT_FILENO);

    void Present(const platform::Machine& machine) override { machine_ = &machine; }
    void Wait(platform::Machine& machine, uint64_t deadline) override;
    void Notice(platform::Machine& machine) override;

    // The end: what came since the last look, the cursor's row whole, and a new line.
    void Close(const platform::Machine& machine);

private:
    // A byte typed, read a line at a time when none is left; Ctrl-Break for SIGINT;
    // none at the input's end.
    std::optional<platform::KeyStroke> NextKey();
    // Writes the rows that came since the last look, up to the cursor's row, and that
    // row up to the cursor, or whole with `closing`.
    void WriteNewRows(const platform::Machine& machine, bool closing);

    display::GlyphSet glyphs_;
    session::SignalledInput input_;
    int output_;
    session::ScriptedHost scripted_;
    const platform::Machine* machine_ = nullptr;  // the one last presented

    std::vector<std::string> written_;  // the screen's rows as they were last written
    int openRow_ = -1;                  // the row written up to the cursor, where the answer was typed
    std::string openText_;              // what was written of it, without the blanks that end it
};

}  // namespace terminal
