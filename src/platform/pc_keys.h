#pragma once

#include <cstdint>

#include "platform/keystroke.h"

namespace platform::pc_key {

// The keys of a US PC keyboard as the BIOS files them: character code and scan
// code. The front ends turn what they read into these, so that the program sees the
// pairs a real keyboard would give, and the run-time knows its keys by them.

inline constexpr KeyStroke kEnter = KeyStroke::Key(0x0D, 0x1C);
inline constexpr KeyStroke kEsc = KeyStroke::Key(0x1B, 0x01);
inline constexpr KeyStroke kTab = KeyStroke::Key(0x09, 0x0F);
inline constexpr KeyStroke kBackspace = KeyStroke::Key(0x08, 0x0E);
// Shift-Tab types no character: the BIOS files it as an extended key.
inline constexpr KeyStroke kShiftTab = KeyStroke::Key(0x00, 0x0F);

// The cursor and function keys are extended keys: character code 0, and the scan
// code says which key it is.
inline constexpr KeyStroke kLeft = KeyStroke::Key(0x00, 0x4B);
inline constexpr KeyStroke kRight = KeyStroke::Key(0x00, 0x4D);
inline constexpr KeyStroke kUp = KeyStroke::Key(0x00, 0x48);
inline constexpr KeyStroke kDown = KeyStroke::Key(0x00, 0x50);
inline constexpr KeyStroke kHome = KeyStroke::Key(0x00, 0x47);
inline constexpr KeyStroke kEnd = KeyStroke::Key(0x00, 0x4F);
inline constexpr KeyStroke kPgUp = KeyStroke::Key(0x00, 0x49);
inline constexpr KeyStroke kPgDn = KeyStroke::Key(0x00, 0x51);
inline constexpr KeyStroke kIns = KeyStroke::Key(0x00, 0x52);
inline constexpr KeyStroke kDel = KeyStroke::Key(0x00, 0x53);

// With Ctrl held the BIOS gives these keys scan codes of their own.
inline constexpr KeyStroke kCtrlLeft = KeyStroke::Key(0x00, 0x73);
inline constexpr KeyStroke kCtrlRight = KeyStroke::Key(0x00, 0x74);
inline constexpr KeyStroke kCtrlEnd = KeyStroke::Key(0x00, 0x75);
inline constexpr KeyStroke kCtrlPgDn = KeyStroke::Key(0x00, 0x76);
inline constexpr KeyStroke kCtrlHome = KeyStroke::Key(0x00, 0x77);
inline constexpr KeyStroke kCtrlPgUp = KeyStroke::Key(0x00, 0x84);

inline constexpr int kFunctionKeys = 10;

// F1 to F10 (`number` 1-10): extended keys with scan codes 3Bh to 44h.
[[nodiscard]] constexpr KeyStroke FunctionKey(int number) {
    return KeyStroke::Key(0x00, static_cast<uint8_t>(0x3A + number));
}

}  // namespace platform::pc_key
