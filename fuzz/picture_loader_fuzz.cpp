// Arbitrary bytes as both picture files of a whole run of the show: the loader copies
// whatever a header names wherever it names it, over the vector table, the program or
// its stack. The run must end the way the machine allows: through DOS or with a
// platform fault, never with a crash, a sanitizer report or an escaped exception.
// Both pictures get the same bytes.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/headless.h"
#include "host/key_notation.h"
#include "host/show.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/host.h"

namespace {

// One drive directory for the whole run; each input overwrites its two pictures.
const std::filesystem::path& Drive() {
    static const std::filesystem::path drive = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-pictures-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        return std::filesystem::path(pattern);
    }();
    return drive;
}

// The headless front end, with a bound on how long a run may wait. A picture may
// well land in the BIOS data area and leave the machine with a key buffer that never
// empties; the platform would end that run only after a day of virtual time.
class BoundedHost final : public platform::Host {
public:
    BoundedHost(platform::VirtualClock& clock, host::HeadlessHost::KeySource keys) : inner_(clock, std::move(keys)) {}
    void Present(const platform::Machine& machine) override { inner_.Present(machine); }
    void Wait(platform::Machine& machine, uint64_t deadline) override {
        if (++waits_ > kMostWaits) throw platform::PlatformFault("the run waited longer than a fuzz run may");
        inner_.Wait(machine, deadline);
    }

private:
    static constexpr int kMostWaits = 2000;
    host::HeadlessHost inner_;
    int waits_ = 0;
};

void Write(const std::filesystem::path& path, const uint8_t* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Write(Drive() / "demo1.pic", data, size);
    Write(Drive() / "demo2.pic", data, size);

    host::ShowOptions options;
    options.machine.drives[options.machine.defaultDrive] = Drive();
    platform::VirtualClock clock;
    // Enter at the first prompt, so that the second picture loads; the break that
    // follows the last key ends the run.
    bool entered = false;
    BoundedHost front(clock, [&]() -> std::optional<platform::KeyStroke> {
        if (entered) return std::nullopt;
        entered = true;
        return host::ParseKeyNotation("{Enter}").front();
    });
    host::Show show(options, clock, front);
    (void)show.Run();
    return 0;
}
