#pragma once

#include <cstdint>
#include <optional>

#include "platform/keystroke.h"

namespace keys {

// The keys that type characters on the PC's US keyboard, as its BIOS files them.
// What the other keys give, and any key with Shift, Ctrl or Alt held, is in
// keys/key_forms.h.

// The key that types ASCII code `code` (00h-7Fh) on a US keyboard. Codes 01h-1Ah
// are the Ctrl-letters, except that Backspace, Tab and Enter type 08h, 09h and
// 0Dh, and Esc types 1Bh; Ctrl-2 gives 00h and Ctrl-Backspace 7Fh.
[[nodiscard]] platform::KeyStroke KeyForAscii(uint8_t code);

// A code typed as Alt+digits on the numeric keypad: the BIOS files the code
// itself with scan code 0, since no single key produced it.
[[nodiscard]] constexpr platform::KeyStroke AltKeypadKey(uint8_t code) { return platform::KeyStroke::Key(code, 0x00); }

// A character outside ASCII, typed as its CP437 code through Alt+keypad; nothing
// when CP437 has no such character.
[[nodiscard]] std::optional<platform::KeyStroke> AltKeypadKeyFor(char32_t codePoint);

}  // namespace keys
