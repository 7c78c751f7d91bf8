#pragma once

#include <optional>
#include <vector>

#include "display/glyph_set.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "session/scripted_host.h"

namespace headless {

// The front end for tests, pipes and scripts: the keys of a script, or else standard
// input a byte a key, read as the program asks for them; time from a virtual clock;
// nothing shown while the program runs.
class HeadlessHost final : public platform::Host {
public:
    // `keys` are the script's (--keys); with none, standard input's bytes are the keys.
    HeadlessHost(platform::VirtualClock& clock, std::optional<std::vector<platform::KeyStroke>> keys);

    void Present(const platform::Machine& machine) override { scripted_.Present(machine); }
    void Wait(platform::Machine& machine, uint64_t deadline) override { scripted_.Wait(machine, deadline); }

    // The glyphs of the last screen written to standard output as text: a pipe or a
    // file gets it in UTF-8; a terminal gets none, as a person there watched no screen.
    [[nodiscard]] static std::optional<display::GlyphSet> ScreenForStandardOutput();

private:
    session::ScriptedHost scripted_;
};

}  // namespace headless
