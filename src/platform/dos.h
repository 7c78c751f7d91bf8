#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dos_files.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

class Machine;

// A program that DOS can load: its image as the file holds it, and its code, which
// it registers at its addresses once DOS has placed the image.
class Program {
public:
    struct Image {
        std::vector<uint8_t> bytes;         // from the load paragraph on
        std::vector<uint32_t> relocations;  // image offsets of words that DOS adds the load paragraph to
        FarAddress entry;                   // relative to the load paragraph
        FarAddress stack;                   // relative to the load paragraph
    };

    virtual ~Program() = default;
    [[nodiscard]] virtual Image BuildImage() const = 0;
    virtual void Install(Machine& machine, uint16_t loadSegment) = 0;
};

// DOS: program load and terminate, and the INT 21h services the program calls.
class Dos {
public:
    // Where the program segment prefix of the one program goes; DOS and its buffers
    // sit below it.
    static constexpr uint16_t kPspSegment = 0x0100;
    static constexpr uint16_t kPspParagraphs = 0x10;
    static constexpr FarAddress kTerminateEntry{0x0070, 0x0100};
    static constexpr FarAddress kServicesEntry{0x0070, 0x0200};
    static constexpr FarAddress kCriticalErrorEntry{0x0070, 0x0300};

    explicit Dos(Machine& machine) : machine_(machine), files_(machine) {}

    void Install();

    // Loads the program into the largest free block (from the prefix to memory top),
    // runs it and returns when it has terminated. The prefix holds the memory top at
    // offset 2 and the terminate entry (INT 20h) at offset 0.
    void Exec(Program& program);

    // INT 20h: terminate the program.
    [[noreturn]] void Terminate(Registers& r);
    // INT 21h: DOS services, by function number in AH.
    void Services(Registers& r);

    // Every INT 21h call, its function number, in order.
    [[nodiscard]] const std::vector<uint8_t>& CallLog() const { return callLog_; }
    // Called at every INT 21h call before it is carried out.
    void SetCallObserver(std::function<void(uint8_t function)> observer) { callObserver_ = std::move(observer); }

    [[nodiscard]] uint16_t MemoryTop() const;

    // The FCB file calls, on the drives' host directories.
    [[nodiscard]] const FcbFiles& Files() const { return files_; }

private:
    Machine& machine_;
    std::vector<uint8_t> callLog_;
    std::function<void(uint8_t)> callObserver_;
    FcbFiles files_;
};

}  // namespace platform
