#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace runtime {

// Where things lie in the program image, in paragraphs from the load paragraph.
namespace program_layout {
inline constexpr uint16_t kScriptCode = 0x0000;
inline constexpr uint16_t kRuntimeCode = 0x000B;
inline constexpr uint16_t kConstants = 0x040E;
inline constexpr uint16_t kStartupStub = 0x0412;
inline constexpr uint16_t kDataGroup = 0x0418;
inline constexpr uint16_t kStackSegment = 0x04AC;
inline constexpr uint16_t kStackBytes = 0x0200;
inline constexpr uint16_t kConstantsBytes = 64;
inline constexpr uint16_t kDataGroupBytes = 0x0940;
inline constexpr uint16_t kConstantsInData = 0x0900;  // where the constants go in the data segment
inline constexpr uint32_t kImageBytes = uint32_t{kStackSegment} * 16 + kStackBytes;
// The constants fill their paragraphs up to the stub, and the data group runs up to
// the stack.
static_assert(kConstants * 16 + kConstantsBytes == kStartupStub * 16);
static_assert(kDataGroup * 16 + kDataGroupBytes == kStackSegment * 16);
static_assert(kRuntimeCode > kScriptCode && kConstants > kRuntimeCode && kDataGroup > kStartupStub);
}  // namespace program_layout

// The run-time's entry points: offsets in its code segment. The hooks are routines
// that the vector table points at; the services are the targets of the script's far
// calls, and name the code that runs while they do.
enum class RuntimeEntry : uint16_t {
    DivideErrorHook = 0x0100,
    OverflowHook = 0x0110,
    CriticalErrorHook = 0x0120,
    BreakHook = 0x0130,
    TickHook = 0x0140,
    MarkerHandler = 0x0150,
    KeyboardHook = 0x0160,
    ToneTimerHook = 0x0170,
    ProgramStart = 0x0200,
    InitEventTraps = 0x0210,
    LoadMemoryImage = 0x0220,
    PlaceCursorArg = 0x0230,
    PlaceCursorLast = 0x0240,
    InputPrompt = 0x0250,
    InputItems = 0x0260,
    InputStore = 0x0270,
    EndProgram = 0x0280,
    ImplicitEnd = 0x0290,
};

[[nodiscard]] inline platform::FarAddress EntryAddress(uint16_t loadSegment, RuntimeEntry entry) {
    return {static_cast<uint16_t>(loadSegment + program_layout::kRuntimeCode), static_cast<uint16_t>(entry)};
}

}  // namespace runtime
