#pragma once

#include <cstdint>

namespace platform::vector {

// The interrupt vectors of the machine that the program, its run-time and the BIOS
// and DOS use, by number.
inline constexpr uint8_t kDivideError = 0x00;       // processor: a divide overflowed
inline constexpr uint8_t kBreakpoint = 0x03;        // the one-byte INT 3
inline constexpr uint8_t kOverflow = 0x04;          // processor: INTO with overflow set
inline constexpr uint8_t kTimer = 0x08;             // IRQ 0, the timer's channel 0
inline constexpr uint8_t kKeyboard = 0x09;          // IRQ 1, a key pressed or let go
inline constexpr uint8_t kVideo = 0x10;             // BIOS video services
inline constexpr uint8_t kKeyboardServices = 0x16;  // BIOS keyboard services
inline constexpr uint8_t kPrinter = 0x17;           // BIOS printer services
inline constexpr uint8_t kCtrlBreak = 0x1B;         // called by the BIOS on Ctrl-Break
inline constexpr uint8_t kUserTick = 0x1C;          // called by the BIOS on every timer tick
inline constexpr uint8_t kTerminate = 0x20;         // DOS: end the program
inline constexpr uint8_t kDos = 0x21;               // DOS services
inline constexpr uint8_t kCriticalError = 0x24;     // called by DOS when a disk fails

// The vector of hardware interrupt line `line` of the interrupt controller.
[[nodiscard]] constexpr uint8_t ForLine(int line) { return static_cast<uint8_t>(kTimer + line); }

}  // namespace platform::vector
