// Arbitrary text as a file name: parsed in both flavours, and opened for input on a
// drive directory of its own. Besides running clean under the sanitizers, a name that
// parses keeps the shape of a file control block's first twelve bytes, and no open
// finds a file outside the drive's directory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_layer.h"
#include "files/file_names.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "require.h"
#include "runtime/run_error.h"
#include "runtime/runtime.h"
#include "session/scripted_host.h"
#include "support/temp_directory.h"

namespace {

using fuzz_support::Require;

// A drive directory with one file in it, inside a directory that holds a file of its
// own, which no name may reach. It goes at the end of the run.
const std::filesystem::path& Drive() {
    static const testing_support::TempDirectory root;
    static const std::filesystem::path drive = [] {
        root.Write("OUTSIDE.PIC", "outside");
        std::filesystem::create_directory(root / "drive");
        root.Write("drive/INSIDE.PIC", "inside");
        return root / "drive";
    }();
    return drive;
}

std::optional<files::ParsedName> Parse(std::string_view text, files::NameFlavour flavour) {
    try {
        return files::ParseFileName(text, flavour);
    } catch (const runtime::RaisedError& raised) {
        const bool expected = raised.code == runtime::RunError::BadFileName ||
                              (flavour == files::NameFlavour::Open && raised.code == runtime::RunError::BadFileNumber);
        Require(expected, "a parse raises only its flavour's errors");
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto open = Parse(text, files::NameFlavour::Open);
    const auto directory = Parse(text, files::NameFlavour::Directory);
    Require(open.has_value() == directory.has_value(), "the flavours fault alike");
    if (!open) return 0;

    const files::ParsedName& name = *open;
    const files::Device* device = files::DeviceOf(name.DeviceCode());
    Require(name.DeviceCode() >= 0 ? name.drive <= 26 : device != nullptr, "the drive byte is a drive or a device");
    const bool serial = device && (device->name == "COM1" || device->name == "COM2");
    for (const uint8_t c : name.name) Require(serial || c >= 0x20, "name characters are printable");
    for (const uint8_t c : name.extension) Require(serial || c >= 0x20, "extension characters are printable");

    platform::MachineConfig config;
    config.drives[config.defaultDrive] = Drive();
    config.drives[0] = Drive();  // A: too
    platform::VirtualClock clock;
    session::ScriptedHost front(clock, [] { return std::nullopt; });
    platform::Machine machine(config, clock, front);
    runtime::Runtime rt(machine, 0x0110);
    machine.cpu.ss = machine.cpu.ds = 0x2000;
    machine.cpu.sp = 0xFFF0;
    rt.frame.dataSegment = rt.frame.currentSegment = 0x2000;
    rt.frame.stringSpaceStart = 0x0940;
    rt.frame.stringSpaceEnd = 0xFDFF;
    files::StartDevices(rt);
    try {
        files::FileRecord& record = files::OpenFile(rt, 1, files::OpenMode::Input, name, 0);
        std::string bytes;
        for (int i = 0; i < 16; ++i) {
            if (const auto byte = files::ReadByte(rt, record)) bytes += static_cast<char>(*byte);
        }
        Require(bytes.rfind("outside", 0) != 0, "no name opens a file outside the drive's directory");
        files::CloseAllFiles(rt);
    } catch (const runtime::RaisedError&) {
        // Not found, a device refused, and so on: what a program is told.
    }
    Require(machine.dos.Files().OpenHostFiles() <= 1, "one open at most");
    return 0;
}
