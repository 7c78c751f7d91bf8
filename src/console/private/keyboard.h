#pragma once

#include <cstdint>

#include "runtime/runtime.h"

namespace console {

// One key as the BIOS delivers it. Character code 0 marks an extended key, which
// the scan code names; a key that reports a break has character code 3.
struct Key {
    uint8_t character = 0;
    uint8_t scan = 0;

    friend constexpr bool operator==(const Key&, const Key&) = default;
};

// The character code that reports a pending Ctrl-Break, the same as Ctrl-C.
inline constexpr uint8_t kBreakCharacter = 0x03;

// True when a break is pending or a key waits in the BIOS buffer; takes nothing.
[[nodiscard]] bool PeekKey(runtime::Runtime& rt);

// The next key, waiting for one. A pending break comes first, as character code 3,
// and leaves the keys in the BIOS buffer where they are.
[[nodiscard]] Key ReadKey(runtime::Runtime& rt);

// The ExtendedKeyTable: the line editor's key code for the scan code of an extended
// key, or 0 for a scan code that the table lacks.
[[nodiscard]] uint8_t ExtendedKeyCode(uint8_t scan);

}  // namespace console
