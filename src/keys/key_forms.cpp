#include "keys/key_forms.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "keys/private/text_keys.h"

namespace keys {
namespace {

using platform::KeyStroke;
using Form = std::optional<KeyStroke>;

constexpr Form kNone = std::nullopt;

constexpr KeyStroke Extended(uint8_t scan) { return KeyStroke::Key(0x00, scan); }

// A key's pair alone and with each modifier as the one that decides. Shift leaves
// the cursor keys as they are, as the BIOS does for the grey ones.
struct Forms {
    Form plain;
    Form shift;
    Form ctrl;
    Form alt;
};

struct KeyForms {
    PcKey key;
    Forms forms;
};

// F1-F10 in the BIOS's four runs of ten: 3Bh-44h, with Shift 54h-5Dh, with Ctrl
// 5Eh-67h, with Alt 68h-71h.
constexpr KeyForms FunctionKeyForms(int number) {
    const auto scan = [number](int first) { return Extended(static_cast<uint8_t>(first + number - 1)); };
    return {FunctionKey(number), {scan(0x3B), scan(0x54), scan(0x5E), scan(0x68)}};
}

// The top row with Alt: 00h with scan codes 78h (Alt-1) to 83h (Alt-=), along the row.
constexpr KeyForms TopRowForms(PcKey key, Form ctrl) {
    const int place = static_cast<int>(key) - static_cast<int>(PcKey::Digit1);
    return {key, {kNone, kNone, ctrl, Extended(static_cast<uint8_t>(0x78 + place))}};
}

// In the order of PcKey: each key, then {alone, with Shift, with Ctrl, with Alt}.
constexpr KeyForms kKeyForms[] = {
    {PcKey::Esc, {pc_key::kEsc, pc_key::kEsc, pc_key::kEsc, kNone}},  // Ctrl-Esc: Esc still
    {PcKey::Tab, {pc_key::kTab, pc_key::kShiftTab, kNone, kNone}},
    {PcKey::Enter, {pc_key::kEnter, pc_key::kEnter, KeyStroke::Key(0x0A, 0x1C), kNone}},  // Ctrl-Enter: line feed
    {PcKey::Backspace, {pc_key::kBackspace, pc_key::kBackspace, KeyStroke::Key(0x7F, 0x0E), kNone}},  // Ctrl: DEL
    {PcKey::Left, {pc_key::kLeft, pc_key::kLeft, pc_key::kCtrlLeft, kNone}},
    {PcKey::Right, {pc_key::kRight, pc_key::kRight, pc_key::kCtrlRight, kNone}},
    {PcKey::Up, {pc_key::kUp, pc_key::kUp, kNone, kNone}},
    {PcKey::Down, {pc_key::kDown, pc_key::kDown, kNone, kNone}},
    {PcKey::Home, {pc_key::kHome, pc_key::kHome, pc_key::kCtrlHome, kNone}},
    {PcKey::End, {pc_key::kEnd, pc_key::kEnd, pc_key::kCtrlEnd, kNone}},
    {PcKey::PgUp, {pc_key::kPgUp, pc_key::kPgUp, pc_key::kCtrlPgUp, kNone}},
    {PcKey::PgDn, {pc_key::kPgDn, pc_key::kPgDn, pc_key::kCtrlPgDn, kNone}},
    {PcKey::Ins, {pc_key::kIns, pc_key::kIns, kNone, kNone}},
    {PcKey::Del, {pc_key::kDel, pc_key::kDel, kNone, kNone}},
    FunctionKeyForms(1),
    FunctionKeyForms(2),
    FunctionKeyForms(3),
    FunctionKeyForms(4),
    FunctionKeyForms(5),
    FunctionKeyForms(6),
    FunctionKeyForms(7),
    FunctionKeyForms(8),
    FunctionKeyForms(9),
    FunctionKeyForms(10),
    TopRowForms(PcKey::Digit1, kNone),
    TopRowForms(PcKey::Digit2, KeyStroke::Key(0x00, 0x03)),  // Ctrl-2: NUL
    TopRowForms(PcKey::Digit3, kNone),
    TopRowForms(PcKey::Digit4, kNone),
    TopRowForms(PcKey::Digit5, kNone),
    TopRowForms(PcKey::Digit6, KeyStroke::Key(0x1E, 0x07)),  // Ctrl-6: RS
    TopRowForms(PcKey::Digit7, kNone),
    TopRowForms(PcKey::Digit8, kNone),
    TopRowForms(PcKey::Digit9, kNone),
    TopRowForms(PcKey::Digit0, kNone),
    TopRowForms(PcKey::Minus, KeyStroke::Key(0x1F, 0x0C)),  // Ctrl-minus: US
    TopRowForms(PcKey::Equal, kNone),
    {PcKey::BracketLeft, {kNone, kNone, KeyStroke::Key(0x1B, 0x1A), kNone}},  // Ctrl-[: ESC
    {PcKey::BracketRight, {kNone, kNone, KeyStroke::Key(0x1D, 0x1B), kNone}},
    {PcKey::Backslash, {kNone, kNone, KeyStroke::Key(0x1C, 0x2B), kNone}},
    {PcKey::ScrollLock, {kNone, kNone, KeyStroke::CtrlBreak(), kNone}},
    {PcKey::Pause, {kNone, kNone, KeyStroke::CtrlBreak(), kNone}},
};

constexpr bool EveryKeyInItsPlace() {
    if (std::size(kKeyForms) != kPcKeys) return false;
    for (std::size_t i = 0; i < std::size(kKeyForms); ++i) {
        if (static_cast<std::size_t>(kKeyForms[i].key) != i) return false;
    }
    return true;
}
static_assert(EveryKeyInItsPlace(), "a row for each key, in the order of PcKey");

// The PC's keyboard handler asks first whether Alt is held, then Ctrl, then Shift,
// and looks the key up in the table of the first it finds held: the others do not
// count, and a key that table lacks gives nothing rather than another form.
Form Pick(const Forms& forms, KeyModifiers modifiers) {
    if (modifiers.alt) return forms.alt;
    if (modifiers.ctrl) return forms.ctrl;
    return modifiers.shift ? forms.shift : forms.plain;
}

uint8_t LetterScanCode(char letter) { return KeyForAscii(static_cast<uint8_t>(letter) & 0x5F).scan; }

}  // namespace

std::optional<PcKey> TopRowKey(char character) {
    constexpr std::string_view kTopRow = "1234567890-=";
    const std::size_t place = kTopRow.find(character);
    if (place == std::string_view::npos) return std::nullopt;
    return static_cast<PcKey>(static_cast<std::size_t>(PcKey::Digit1) + place);
}

std::optional<KeyStroke> KeyWith(PcKey key, KeyModifiers modifiers) {
    return Pick(kKeyForms[static_cast<std::size_t>(key)].forms, modifiers);
}

std::optional<KeyStroke> LetterWith(char letter, KeyModifiers modifiers) {
    return Pick({kNone, kNone, CtrlLetterKey(letter), AltLetterKey(letter)}, modifiers);
}

KeyStroke CtrlLetterKey(char letter) {
    return KeyStroke::Key(static_cast<uint8_t>(letter & 0x1F), LetterScanCode(letter));
}

KeyStroke AltLetterKey(char letter) { return KeyStroke::Key(0x00, LetterScanCode(letter)); }

}  // namespace keys
