#pragma once

#include <cstdint>
#include <optional>

#include "platform/attribute_controller.h"
#include "platform/bios_data_area.h"

namespace platform {

class Machine;

// The caller's side of the BIOS services: each call loads its registers and raises
// its interrupt through the vector table, so that a hook installed there sees every
// call. Rows, columns and pages count from 0.

namespace int10 {
// AH=00h: set video mode `mode`.
void SetVideoMode(Machine& m, uint8_t mode);
// AH=01h: set the cursor's scan lines, from `start` (which may hide the cursor) to
// `end`.
void SetCursorType(Machine& m, bda::CursorStart start, uint8_t end);
// AH=02h: put the cursor of `page` at `row`, `column`.
void SetCursorPosition(Machine& m, uint8_t page, uint8_t row, uint8_t column);
// AH=06h: scroll the window from row 0, column 0 to `bottomRow`, `rightColumn`
// (inclusive) up by `lines`, filling with `fillAttribute`; 0 lines blanks it.
void ScrollUp(Machine& m, uint8_t lines, uint8_t fillAttribute, uint8_t bottomRow, uint8_t rightColumn);
// AH=09h: `count` copies of `code` in `attribute` at the cursor of `page`, which
// stays where it is.
void WriteCharacterAndAttribute(Machine& m, uint8_t page, uint8_t code, uint8_t attribute, uint16_t count);
// AH=0Fh: the current video mode.
[[nodiscard]] uint8_t GetVideoMode(Machine& m);
// AX=1003h: bit 7 of a text attribute blinks, or is the background's intensity,
// until the next mode set.
void SetBlinkOrIntensity(Machine& m, AttributeBit7 bit7);
}  // namespace int10

namespace int16 {
// A key as the BIOS hands it over: character code 0 marks an extended key.
struct BiosKey {
    uint8_t character = 0;
    uint8_t scan = 0;
};
// AH=00h: the next key, waiting for one; counted as taken (Machine::KeyTaken).
[[nodiscard]] BiosKey ReadKey(Machine& m);
// AH=01h: the key that waits in the buffer, left there, or none.
[[nodiscard]] std::optional<BiosKey> PeekKey(Machine& m);
}  // namespace int16

namespace int17 {
// AH=00h: print `code` on printer `printer` (0-2).
void PrintCharacter(Machine& m, uint16_t printer, uint8_t code);
// AH=01h: initialise printer `printer` (0-2).
void InitialisePrinter(Machine& m, uint16_t printer);
}  // namespace int17

}  // namespace platform
