#pragma once

#include <cstdint>
#include <vector>

#include "keys/private/text_keys.h"
#include "platform/keystroke.h"
#include "require.h"

namespace fuzz_support {

// The scan codes that a US PC keyboard's BIOS files with character code 0: Ctrl-2,
// Shift-Tab, the Alt-letters, F1-F10 alone and with Shift, Ctrl and Alt, the cursor
// keys, and the Ctrl- and Alt- combinations with scan codes of their own (Ctrl-Left
// to Ctrl-Home, Alt-1 to Alt-=, Ctrl-PgUp).
constexpr bool IsExtendedScan(uint8_t scan) {
    const bool altLetter = (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
                           (scan >= 0x2C && scan <= 0x32);
    const bool functionKey = (scan >= 0x3B && scan <= 0x44) || (scan >= 0x54 && scan <= 0x71);
    const bool cursorKey = (scan >= 0x47 && scan <= 0x53) && scan != 0x4A && scan != 0x4C && scan != 0x4E;
    const bool combination = scan >= 0x73 && scan <= 0x84;
    return scan == 0x03 || scan == 0x0F || altLetter || functionKey || cursorKey || combination;
}

// Ctrl-Enter: a line feed with the Enter key's scan code.
inline constexpr platform::KeyStroke kCtrlEnter = platform::KeyStroke::Key(0x0A, 0x1C);

// Whether a real keyboard can deliver `key`: Ctrl-Break as the BIOS sees it, a code
// typed through Alt+keypad (scan code 0), an extended key, an ASCII character with
// the scan code of the key that types it, or a control code with that of the key
// Ctrl turns into it (Ctrl-A, Ctrl-[), or Ctrl-Enter.
inline bool IsDeliverable(platform::KeyStroke key) {
    using Kind = platform::KeyStroke::Kind;
    if (key.kind == Kind::CtrlBreak) return key == platform::KeyStroke::CtrlBreak();
    if (key.kind != Kind::Key) return false;
    if (key.scan == 0) return key.character != 0;
    if (key.character == 0) return IsExtendedScan(key.scan);
    if (key.character >= 0x80) return false;
    if (keys::KeyForAscii(key.character) == key || key == kCtrlEnter) return true;
    return key.character < 0x20 && keys::KeyForAscii(static_cast<uint8_t>(key.character + 0x40)).scan == key.scan;
}

inline void RequireDeliverable(const std::vector<platform::KeyStroke>& keys) {
    for (const platform::KeyStroke key : keys) Require(IsDeliverable(key), "a key no keyboard delivers");
}

}  // namespace fuzz_support
