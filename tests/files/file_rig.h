#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "runtime/run_error.h"
#include "support/started_runtime.h"
#include "support/temp_directory.h"

namespace files {

// A started run-time whose drive C: is a fresh host directory, for the file layer and
// the memory-image services.
struct FileRig {
    static constexpr uint16_t kNameDescriptor = 0x0A00;  // in string space, far below the record blocks

    explicit FileRig(uint8_t printerPorts = 0) : started(Config(drive, printerPorts)) {}

    static platform::MachineConfig Config(const testing_support::TempDirectory& directory, uint8_t printerPorts) {
        platform::MachineConfig config;
        config.printerPorts = printerPorts;
        config.drives[2] = directory.Path();
        return config;
    }

    // The error that `body` raised, or none. The stack goes back to where it was, as
    // the scope of a service puts it back.
    std::optional<runtime::RunError> Raised(const std::function<void()>& body) {
        const uint16_t sp = m.cpu.sp;
        try {
            body();
            return std::nullopt;
        } catch (const runtime::RaisedError& raised) {
            m.cpu.sp = sp;
            return raised.code;
        }
    }

    // The INT 21h functions called since the last look.
    std::vector<uint8_t> NewDosCalls() {
        const std::vector<uint8_t>& log = m.dos.CallLog();
        std::vector<uint8_t> calls(log.begin() + static_cast<std::ptrdiff_t>(seenCalls), log.end());
        seenCalls = log.size();
        return calls;
    }

    // A string descriptor of `text` in the data segment, as the script passes a name.
    uint16_t Name(const std::string& text) {
        const uint16_t segment = rt.frame.dataSegment;
        m.memory.Write16(segment, kNameDescriptor, static_cast<uint16_t>(text.size()));
        m.memory.Write16(segment, kNameDescriptor + 2, kNameDescriptor + 4);
        for (std::size_t i = 0; i < text.size(); ++i) {
            m.memory.Write8(segment, static_cast<uint16_t>(kNameDescriptor + 4 + i), static_cast<uint8_t>(text[i]));
        }
        return kNameDescriptor;
    }

    testing_support::TempDirectory drive;
    testing_support::StartedRuntime started;
    runtime::Runtime& rt = started.rt;
    platform::Machine& m = started.machine;
    std::size_t seenCalls = m.dos.CallLog().size();
};

}  // namespace files
