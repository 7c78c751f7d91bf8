#pragma once

// A small PC for the picture tool: a run-time whose data segment is set up far
// enough for the memory-image services to run on their own, with drive C: a host
// directory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/text_modes.h"
#include "runtime/run_error.h"
#include "runtime/runtime.h"
#include "session/scripted_host.h"

namespace picture_tool {

class PictureMachine {
public:
    // A machine in BIOS video mode `videoMode` whose drive C: is `directory`, with
    // that mode's video buffer as the run-time's current segment.
    PictureMachine(const std::filesystem::path& directory, uint8_t videoMode)
        : host_(clock_, [] { return std::nullopt; }),
          machine_(Config(directory, videoMode), clock_, host_),
          rt_(machine_, kLoadSegment) {
        machine_.cpu.ss = machine_.cpu.ds = kDataSegment;
        machine_.cpu.sp = kStackTop;
        rt_.frame.dataSegment = kDataSegment;
        rt_.frame.stringSpaceStart = kStringSpaceStart;
        rt_.frame.stringSpaceEnd = kStringSpaceEnd;
        rt_.frame.currentSegment = platform::TextModeOf(videoMode)->segment;
    }

    [[nodiscard]] platform::Machine& Machine() { return machine_; }

    // Runs `service` with the string descriptor of the file name `name`; returns the
    // run-time's message when it raised an error.
    std::optional<std::string> WithName(const std::string& name,
                                        const std::function<void(runtime::Runtime&, uint16_t)>& service) {
        machine_.memory.Write16(kDataSegment, kNameDescriptor, static_cast<uint16_t>(name.size()));
        machine_.memory.Write16(kDataSegment, kNameDescriptor + 2, kNameDescriptor + 4);
        for (std::size_t i = 0; i < name.size(); ++i) {
            machine_.memory.Write8(kDataSegment, static_cast<uint16_t>(kNameDescriptor + 4 + i),
                                   static_cast<uint8_t>(name[i]));
        }
        try {
            service(rt_, kNameDescriptor);
        } catch (const runtime::RaisedError& raised) {
            std::string message;
            for (const uint8_t c : runtime::MessageFor(raised.code)) message += static_cast<char>(c & 0x7F);
            return message;
        }
        return std::nullopt;
    }

private:
    // Where the small PC keeps the run-time's data and stack.
    static constexpr uint16_t kLoadSegment = 0x0110;
    static constexpr uint16_t kDataSegment = 0x2000;
    static constexpr uint16_t kNameDescriptor = 0x0A00;
    static constexpr uint16_t kStringSpaceStart = 0x0940;
    static constexpr uint16_t kStringSpaceEnd = 0xFDFF;
    static constexpr uint16_t kStackTop = 0xFFF0;

    static platform::MachineConfig Config(const std::filesystem::path& directory, uint8_t videoMode) {
        platform::MachineConfig config;
        config.videoMode = videoMode;
        config.drives[config.defaultDrive] = directory;
        return config;
    }

    platform::VirtualClock clock_;
    session::ScriptedHost host_;
    platform::Machine machine_;
    runtime::Runtime rt_;
};

}  // namespace picture_tool
