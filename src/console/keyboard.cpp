#include "console/private/keyboard.h"

#include <array>

#include "platform/bios_calls.h"
#include "platform/pc_keys.h"

namespace console {
namespace {

namespace pc_key = platform::pc_key;

struct ExtendedKey {
    uint8_t scan;
    uint8_t code;
};

// Searched in this order. The editor codes are those of the control keys that do
// the same thing, so that Left works as code 1Dh and End as Ctrl-N.
constexpr auto kExtendedKeyTable = std::to_array<ExtendedKey>({
    {pc_key::kLeft.scan, 0x1D},
    {pc_key::kRight.scan, 0x1C},
    {pc_key::kEnter.scan, 0x0A},  // Enter arriving with character code 0
    {pc_key::kCtrlRight.scan, 0x06},
    {pc_key::kCtrlLeft.scan, 0x02},
    {pc_key::kCtrlPgDn.scan, 0x01},
    {pc_key::kIns.scan, 0x12},
    {pc_key::kDel.scan, 0x7F},
    {pc_key::kEnd.scan, 0x0E},
    {pc_key::kCtrlEnd.scan, 0x05},
    {pc_key::kHome.scan, 0x0B},
    {pc_key::kCtrlHome.scan, 0x0C},
    {pc_key::kUp.scan, 0x1E},
    {pc_key::kDown.scan, 0x1F},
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
