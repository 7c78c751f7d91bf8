#include "console/keyboard.h"

#include <array>

#include "platform/bios_calls.h"

namespace console {
namespace {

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
    return platform::int16::PeekKey(rt.machine).has_value();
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
    const platform::int16::BiosKey key = platform::int16::ReadKey(rt.machine);
    return {key.character, key.scan};
}

uint8_t ExtendedKeyCode(uint8_t scan) {
    for (const ExtendedKey& key : kExtendedKeyTable) {
        if (key.scan == scan) return key.code;
    }
    return 0;
}

}  // namespace console
