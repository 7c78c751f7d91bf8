#include "keys/key_notation.h"

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "keys/key_forms.h"
#include "keys/private/text_keys.h"
#include "text/utf8_decoder.h"

namespace keys {
namespace {

using platform::KeyStroke;

struct NamedKey {
    std::string_view name;
    KeyStroke key;
};

// The keys known by a name of their own. The function keys, and the Ctrl- and
// Alt-letters, follow a rule instead (see FindNamedKey).
constexpr NamedKey kNamedKeys[] = {
    {"Enter", pc_key::kEnter},           // 0Dh/1Ch
    {"Esc", pc_key::kEsc},               // 1Bh/01h
    {"Tab", pc_key::kTab},               // 09h/0Fh
    {"Backspace", pc_key::kBackspace},   // 08h/0Eh
    {"Shift-Tab", pc_key::kShiftTab},    // 00h/0Fh
    {"Left", pc_key::kLeft},             // 00h/4Bh
    {"Right", pc_key::kRight},           // 00h/4Dh
    {"Up", pc_key::kUp},                 // 00h/48h
    {"Down", pc_key::kDown},             // 00h/50h
    {"Home", pc_key::kHome},             // 00h/47h
    {"End", pc_key::kEnd},               // 00h/4Fh
    {"PgUp", pc_key::kPgUp},             // 00h/49h
    {"PgDn", pc_key::kPgDn},             // 00h/51h
    {"Ins", pc_key::kIns},               // 00h/52h
    {"Del", pc_key::kDel},               // 00h/53h
    {"Ctrl-Left", pc_key::kCtrlLeft},    // 00h/73h
    {"Ctrl-Right", pc_key::kCtrlRight},  // 00h/74h
    {"Ctrl-End", pc_key::kCtrlEnd},      // 00h/75h
    {"Ctrl-PgDn", pc_key::kCtrlPgDn},    // 00h/76h
    {"Ctrl-Home", pc_key::kCtrlHome},    // 00h/77h
    {"Ctrl-PgUp", pc_key::kCtrlPgUp},    // 00h/84h
    {"Ctrl-Break", KeyStroke::CtrlBreak()},
};
static_assert(std::size(kNamedKeys) == 15 + 6 + 1, "editing keys, Ctrl combinations and Ctrl-Break");

// The modifier a name may begin with: "Shift-F1", "Ctrl-A", "Alt-F10".
struct ModifierName {
    std::string_view prefix;
    KeyModifiers held;
};
constexpr ModifierName kModifierNames[] = {
    {"Shift-", {.shift = true}},
    {"Ctrl-", {.ctrl = true}},
    {"Alt-", {.alt = true}},
};

// "F1".."F10": the function key.
std::optional<PcKey> FunctionKeyNamed(std::string_view name) {
    for (int number = 1; number <= pc_key::kFunctionKeys; ++number) {
        if (name == "F" + std::to_string(number)) return FunctionKey(number);
    }
    return std::nullopt;
}

// A function key, or with Ctrl or Alt a capital letter, after `modifier`.
std::optional<KeyStroke> ModifiedKeyNamed(std::string_view name, const ModifierName& modifier) {
    if (!name.starts_with(modifier.prefix)) return std::nullopt;
    const std::string_view key = name.substr(modifier.prefix.size());
    if (const std::optional<PcKey> function = FunctionKeyNamed(key)) return KeyWith(*function, modifier.held);
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return LetterWith(key[0], modifier.held);
    return std::nullopt;
}

// The 1-based number, in characters, of the character at byte `index`, by which
// a message points at it.
std::string PositionOf(std::string_view text, std::size_t index) {
    std::size_t position = 1;
    for (const char byte : text.substr(0, index)) {
        position += (static_cast<uint8_t>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return std::to_string(position);
}

// "U+20AC": the usual way to name a code point.
std::string UnicodeName(char32_t codePoint) {
    char name[sizeof "U+FFFFFFFF"];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

}  // namespace

std::optional<KeyStroke> FindNamedKey(std::string_view name) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) return named.key;
    }
    if (const std::optional<PcKey> function = FunctionKeyNamed(name)) return KeyWith(*function, {});
    for (const ModifierName& modifier : kModifierNames) {
        if (const std::optional<KeyStroke> key = ModifiedKeyNamed(name, modifier)) return key;
    }
    return std::nullopt;
}

std::vector<KeyStroke> ParseKeyNotation(std::string_view utf8Text) {
    std::vector<KeyStroke> keys;
    for (std::size_t index = 0; index < utf8Text.size();) {
        if (utf8Text.substr(index).starts_with("{{")) {
            keys.push_back(KeyForAscii('{'));
            index += 2;
            continue;
        }
        if (utf8Text[index] == '{') {
            const std::size_t close = utf8Text.find('}', index);
            if (close == std::string_view::npos) {
                throw KeyNotationError("\"{\" at position " + PositionOf(utf8Text, index) +
                                       " has no closing \"}\" (write \"{{\" for a \"{\")");
            }
            const std::string_view name = utf8Text.substr(index + 1, close - index - 1);
            const std::optional<KeyStroke> key = FindNamedKey(name);
            if (!key) {
                throw KeyNotationError("unknown key name \"{" + std::string(name) + "}\" at position " +
                                       PositionOf(utf8Text, index));
            }
            keys.push_back(*key);
            index = close + 1;
            continue;
        }
        const text::Utf8Character character = text::Utf8CharacterAt(utf8Text, index);
        if (!character.codePoint) {
            throw KeyNotationError("invalid UTF-8 at position " + PositionOf(utf8Text, index));
        }
        const char32_t codePoint = *character.codePoint;
        if (codePoint < 0x80) {
            keys.push_back(KeyForInputByte(static_cast<uint8_t>(codePoint)));
        } else if (const std::optional<KeyStroke> key = AltKeypadKeyFor(codePoint)) {
            keys.push_back(*key);
        } else {
            throw KeyNotationError("character \"" + std::string(utf8Text.substr(index, character.length)) + "\" (" +
                                   UnicodeName(codePoint) + ") at position " + PositionOf(utf8Text, index) +
                                   " has no CP437 code");
        }
        index += character.length;
    }
    return keys;
}

KeyStroke KeyForInputByte(uint8_t byte) {
    if (byte == '\r' || byte == '\n') {
        return pc_key::kEnter;
    }
    return byte < 0x80 ? KeyForAscii(byte) : AltKeypadKey(byte);
}

}  // namespace keys
