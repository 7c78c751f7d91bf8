#pragma once

#include <cstdint>
#include <memory>

#include "platform/dos.h"
#include "platform/memory.h"
#include "runtime/runtime.h"

namespace script {

// The pictures the show loads from the default drive, in this order.
inline constexpr const char* kFirstPicture = "demo1.pic";
inline constexpr const char* kSecondPicture = "demo2.pic";

// Offsets in the data segment.
inline constexpr uint16_t kDemo1Name = 0x0900;      // string descriptor of "demo1.pic"
inline constexpr uint16_t kPrompt = 0x090E;         // string descriptor of "press any key"
inline constexpr uint16_t kDemo2Name = 0x0920;      // string descriptor of "demo2.pic"
inline constexpr uint16_t kReply = 0x08F2;          // the one variable, single precision

// Offsets in the script's code segment.
inline constexpr uint16_t kEntry = 0x001A;          // the program's first instruction
inline constexpr uint16_t kLineTable = 0x00A1;

// The slide show as DOS loads it: the script with its header, markers and line table,
// the constants, the start-up stub, the data group and the stack, and the run-time
// that the script calls.
class SlideshowProgram final : public platform::Program {
public:
    [[nodiscard]] Image BuildImage() const override;
    void Install(platform::Machine& machine, uint16_t loadSegment) override;

    // The run-time state of the run, once DOS has loaded the program.
    [[nodiscard]] runtime::Runtime* Runtime() { return runtime_.get(); }

private:
    std::unique_ptr<runtime::Runtime> runtime_;
};

}  // namespace script
