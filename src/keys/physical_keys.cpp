#include "keys/physical_keys.h"

#include <iterator>

#include "keys/private/text_keys.h"
#include "text/utf8_decoder.h"

namespace keys {
namespace {

using platform::KeyStroke;

// The PC keys by the names of their places. The keypad's cursor keys (Num Lock off)
// share their scan codes with the grey ones on the PC, so they are the same keys
// here; the letters and the function keys follow a rule (see KeyEventMapper::Key).
struct PlacedKey {
    std::string_view code;
    PcKey key;
};

constexpr PlacedKey kPlacedKeys[] = {
    {"Escape", PcKey::Esc},
    {"Tab", PcKey::Tab},
    {"Enter", PcKey::Enter},
    {"NumpadEnter", PcKey::Enter},
    {"Backspace", PcKey::Backspace},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PgUp},
    {"PageDown", PcKey::PgDn},
    {"Insert", PcKey::Ins},
    {"Delete", PcKey::Del},
    {"Digit1", PcKey::Digit1},
    {"Digit2", PcKey::Digit2},
    {"Digit3", PcKey::Digit3},
    {"Digit4", PcKey::Digit4},
    {"Digit5", PcKey::Digit5},
    {"Digit6", PcKey::Digit6},
    {"Digit7", PcKey::Digit7},
    {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9},
    {"Digit0", PcKey::Digit0},
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equal},
    {"BracketLeft", PcKey::BracketLeft},
    {"BracketRight", PcKey::BracketRight},
    {"Backslash", PcKey::Backslash},
    {"ScrollLock", PcKey::ScrollLock},
    {"Pause", PcKey::Pause},
};

// The keypad's keys with Num Lock off, as the grey keys they stand for; with Num
// Lock on they type digits through the text input.
struct KeypadKey {
    std::string_view code;
    PcKey greyKey;
};
constexpr KeypadKey kKeypadKeys[] = {
    {"Numpad7", PcKey::Home},  {"Numpad8", PcKey::Up},        {"Numpad9", PcKey::PgUp}, {"Numpad4", PcKey::Left},
    {"Numpad6", PcKey::Right}, {"Numpad1", PcKey::End},       {"Numpad2", PcKey::Down}, {"Numpad3", PcKey::PgDn},
    {"Numpad0", PcKey::Ins},   {"NumpadDecimal", PcKey::Del},
};
static_assert(std::size(kKeypadKeys) == 10, "nine digits with a cursor key, and the decimal point");

// Keys that only change what other keys do.
constexpr std::string_view kModifierKeys[] = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",  "AltRight",
    "MetaLeft",  "MetaRight",  "CapsLock",    "NumLock",      "AltGraph",
};

// "Numpad0".."Numpad9", "F1".."F10": the number.
std::optional<int> NumberAfter(std::string_view code, std::string_view prefix, int least, int most) {
    if (!code.starts_with(prefix) || code.size() == prefix.size() || code.size() > prefix.size() + 2) {
        return std::nullopt;
    }
    int number = 0;
    for (const char digit : code.substr(prefix.size())) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    if (number < least || number > most || (code.size() == prefix.size() + 2 && code[prefix.size()] == '0')) {
        return std::nullopt;
    }
    return number;
}

// The PC key at the place `code` names, Num Lock as `modifiers` has it; nothing for
// a letter, a place the PC has no key at, or a keypad digit with Num Lock on.
std::optional<PcKey> PcKeyAt(std::string_view code, KeyModifiers modifiers) {
    for (const KeypadKey& key : kKeypadKeys) {
        if (key.code == code) return modifiers.numLock ? std::nullopt : std::optional(key.greyKey);
    }
    for (const PlacedKey& key : kPlacedKeys) {
        if (key.code == code) return key.key;
    }
    if (const std::optional<int> number = NumberAfter(code, "F", 1, pc_key::kFunctionKeys)) {
        return FunctionKey(*number);
    }
    return std::nullopt;
}

// "KeyA".."KeyZ": the letter.
std::optional<char> LetterOf(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> KeyEventMapper::Key(const KeyEvent& event) {
    const KeyModifiers modifiers = event.modifiers;
    const bool isAlt = event.code == "AltLeft" || event.code == "AltRight";
    if (event.transition == KeyTransition::Up) {
        if (!isAlt || !altKeypadCode_) return std::nullopt;
        const uint8_t code = *altKeypadCode_;
        altKeypadCode_.reset();
        return AltKeypadKey(code);
    }
    for (const std::string_view modifier : kModifierKeys) {
        if (event.code == modifier) return std::nullopt;
    }
    // Alt decides before Ctrl here too: with Alt held the keypad's digits spell a code.
    const std::optional<int> keypadDigit = NumberAfter(event.code, "Numpad", 0, 9);
    if (keypadDigit && modifiers.alt) {
        altKeypadCode_ = static_cast<uint8_t>(altKeypadCode_.value_or(0) * 10 + *keypadDigit);
        return std::nullopt;
    }
    altKeypadCode_.reset();
    if (const std::optional<PcKey> key = PcKeyAt(event.code, modifiers)) return KeyWith(*key, modifiers);
    if (const std::optional<char> letter = LetterOf(event.code)) return LetterWith(*letter, modifiers);
    return std::nullopt;
}

std::vector<KeyStroke> KeyEventMapper::Text(std::string_view utf8, KeyModifiers modifiers) {
    std::vector<KeyStroke> keys;
    if (modifiers.ctrl || modifiers.alt) return keys;
    text::Utf8Decoder decoder;
    for (const char byte : utf8) {
        text::Utf8Decoder::Status status = decoder.Step(static_cast<uint8_t>(byte));
        if (status == text::Utf8Decoder::Status::Interrupted) status = decoder.Step(static_cast<uint8_t>(byte));
        if (status != text::Utf8Decoder::Status::Complete) continue;
        const char32_t codePoint = decoder.CodePoint();
        if (codePoint < 0x80) {
            // Control characters come from key events (Enter, Tab, Backspace).
            if (codePoint >= 0x20 && codePoint != 0x7F) keys.push_back(KeyForAscii(static_cast<uint8_t>(codePoint)));
        } else if (const std::optional<KeyStroke> key = AltKeypadKeyFor(codePoint)) {
            keys.push_back(*key);
        }
    }
    return keys;
}

}  // namespace keys
