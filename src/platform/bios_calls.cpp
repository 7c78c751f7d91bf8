#include "platform/bios_calls.h"

#include "platform/machine.h"
#include "platform/vectors.h"

namespace platform {
namespace {

// INT 10h functions, in AH.
constexpr uint8_t kSetVideoMode = 0x00;
constexpr uint8_t kSetCursorType = 0x01;
constexpr uint8_t kSetCursorPosition = 0x02;
constexpr uint8_t kScrollUp = 0x06;
constexpr uint8_t kWriteCharacterAndAttribute = 0x09;
constexpr uint8_t kGetVideoMode = 0x0F;
constexpr uint8_t kPalette = 0x10;
constexpr uint8_t kSetBlinkOrIntensity = 0x03;  // of kPalette, in AL

// INT 16h functions.
constexpr uint8_t kReadKey = 0x00;
constexpr uint8_t kPeekKey = 0x01;

// INT 17h functions.
constexpr uint8_t kPrintCharacter = 0x00;
constexpr uint8_t kInitialisePrinter = 0x01;

Registers Function(uint8_t function) {
    Registers r;
    r.set_ah(function);
    return r;
}

}  // namespace

namespace int10 {

void SetVideoMode(Machine& m, uint8_t mode) {
    Registers r = Function(kSetVideoMode);
    r.set_al(mode);
    m.Interrupt(vector::kVideo, r);
}

void SetCursorType(Machine& m, bda::CursorStart start, uint8_t end) {
    Registers r = Function(kSetCursorType);
    r.set_ch(start.Byte());
    r.set_cl(end);
    m.Interrupt(vector::kVideo, r);
}

void SetCursorPosition(Machine& m, uint8_t page, uint8_t row, uint8_t column) {
    Registers r = Function(kSetCursorPosition);
    r.set_bh(page);
    r.set_dh(row);
    r.set_dl(column);
    m.Interrupt(vector::kVideo, r);
}

void ScrollUp(Machine& m, uint8_t lines, uint8_t fillAttribute, uint8_t bottomRow, uint8_t rightColumn) {
    Registers r = Function(kScrollUp);
    r.set_al(lines);
    r.set_bh(fillAttribute);
    r.set_dh(bottomRow);
    r.set_dl(rightColumn);
    m.Interrupt(vector::kVideo, r);
}

void WriteCharacterAndAttribute(Machine& m, uint8_t page, uint8_t code, uint8_t attribute, uint16_t count) {
    Registers r = Function(kWriteCharacterAndAttribute);
    r.set_al(code);
    r.set_bh(page);
    r.set_bl(attribute);
    r.cx = count;
    m.Interrupt(vector::kVideo, r);
}

uint8_t GetVideoMode(Machine& m) {
    Registers r = Function(kGetVideoMode);
    m.Interrupt(vector::kVideo, r);
    return r.al();
}

void SetBlinkOrIntensity(Machine& m, AttributeBit7 bit7) {
    Registers r = Function(kPalette);
    r.set_al(kSetBlinkOrIntensity);
    r.set_bl(bit7 == AttributeBit7::Blink ? 1 : 0);
    m.Interrupt(vector::kVideo, r);
}

}  // namespace int10

namespace int16 {

BiosKey ReadKey(Machine& m) {
    Registers r = Function(kReadKey);
    m.Interrupt(vector::kKeyboardServices, r);
    m.KeyTaken();
    return {r.al(), r.ah()};
}

std::optional<BiosKey> PeekKey(Machine& m) {
    Registers r = Function(kPeekKey);
    m.Interrupt(vector::kKeyboardServices, r);
    if (r.zero) return std::nullopt;
    return BiosKey{r.al(), r.ah()};
}

}  // namespace int16

namespace int17 {

void PrintCharacter(Machine& m, uint16_t printer, uint8_t code) {
    Registers r = Function(kPrintCharacter);
    r.set_al(code);
    r.dx = printer;
    m.Interrupt(vector::kPrinter, r);
}

void InitialisePrinter(Machine& m, uint16_t printer) {
    Registers r = Function(kInitialisePrinter);
    r.dx = printer;
    m.Interrupt(vector::kPrinter, r);
}

}  // namespace int17

}  // namespace platform
