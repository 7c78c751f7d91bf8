#include "console/keyboard.h"

#include <array>

#include "platform/registers.h"

namespace console {
namespace {

constexpr uint8_t kKeyboardServices = 0x16;
constexpr uint8_t kReadKeyFunction = 0x00;  // INT 16h AH=00h: take the next key
constexpr uint8_t kPeekKeyFunction = 0x01;  // INT 16h AH=01h: is a key waiting

struct ExtendedKey {
    uint8_t scan;
    uint8_t code;
};

// Searched in this order. The editor codes are those of the control keys that do
// the same thing, so that Left works as code 1Dh and End as Ctrl-N.
constexpr auto kExtendedKeyTable = std::to_array<ExtendedKey>({
    {0x4B, 0x1D},  // Left
    {0x4D, 0x1C},  // Right
    {0x1C, 0x0A},  // Enter arriving with character code 0
    {0x74, 0x06},  // Ctrl-Right
    {0x73, 0x02},  // Ctrl-Left
    {0x76, 0x01},  // Ctrl-PgDn
    {0x52, 0x12},  // Ins
    {0x53, 0x7F},  // Del
    {0x4F, 0x0E},  // End
    {0x75, 0x05},  // Ctrl-End
    {0x47, 0x0B},  // Home
    {0x77, 0x0C},  // Ctrl-Home
    {0x48, 0x1E},  // Up
    {0x50, 0x1F},  // Down
});
static_assert(kExtendedKeyTable.size() == 14);

}  // namespace

bool PeekKey(runtime::Runtime& rt) {
    if (rt.keyboard.breakFlag != 0) return true;
    platform::Registers r;
    r.set_ah(kPeekKeyFunction);
    rt.machine.Interrupt(kKeyboardServices, r);
    return !r.zero;
}

Key ReadKey(runtime::Runtime& rt) {
    // Each empty poll halts until the next interrupt, a key or a timer tick, instead
    // of spinning.
    while (!PeekKey(rt)) rt.machine.Halt();
    // The break hook only ever sets the flag, so clearing it here loses no break.
    if (rt.keyboard.breakFlag != 0) {
        rt.keyboard.breakFlag = 0;
        return {kBreakCharacter, 0};
    }
    platform::Registers r;
    r.set_ah(kReadKeyFunction);
    rt.machine.Interrupt(kKeyboardServices, r);
    return {r.al(), r.ah()};
}

uint8_t ExtendedKeyCode(uint8_t scan) {
    for (const ExtendedKey& key : kExtendedKeyTable) {
        if (key.scan == scan) return key.code;
    }
    return 0;
}

}  // namespace console
