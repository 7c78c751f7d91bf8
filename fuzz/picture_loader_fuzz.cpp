// Arbitrary bytes as both picture files of a whole run of the show: the loader copies
// whatever a header names wherever it names it, over the vector table, the BIOS data
// area, the program or its stack. The run must end the way the machine allows:
// through DOS or with a platform fault, never with a crash, a sanitizer report, an
// escaped exception or a run that goes on for good. Both pictures get the same bytes;
// inputs go up to a whole 64 KB payload and beyond (run with -max_len=70000).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "hostile_show.h"
#include "platform/clock.h"
#include "platform/pc_keys.h"
#include "session/scripted_host.h"
#include "session/show.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const fuzz_support::HostileDrive drive;
    drive.Hold(data, size);

    platform::VirtualClock clock;
    // Enter at the first prompt, so that the second picture loads; the break that
    // follows the last key ends the run.
    bool entered = false;
    session::ScriptedHost front(clock, [&]() -> std::optional<platform::KeyStroke> {
        if (entered) return std::nullopt;
        entered = true;
        return platform::pc_key::kEnter;
    });
    session::Show show(drive.Show(), clock, front);
    (void)show.Run();
    return 0;
}
