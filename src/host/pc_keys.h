#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keystroke.h"

namespace host {

// The keys of a US PC keyboard as the BIOS files them: character code and scan
// code. Both host front ends turn what they read into these, so that the program
// sees the pairs a real keyboard would give.

inline constexpr platform::KeyStroke kEnterKey = platform::KeyStroke::Key(0x0D, 0x1C);
inline constexpr platform::KeyStroke kEscKey = platform::KeyStroke::Key(0x1B, 0x01);
inline constexpr platform::KeyStroke kTabKey = platform::KeyStroke::Key(0x09, 0x0F);
inline constexpr platform::KeyStroke kBackspaceKey = platform::KeyStroke::Key(0x08, 0x0E);
// Shift-Tab types no character: the BIOS files it as an extended key.
inline constexpr platform::KeyStroke kShiftTabKey = platform::KeyStroke::Key(0x00, 0x0F);

// The cursor and function keys are extended keys: character code 0, and the scan
// code says which key it is.
inline constexpr platform::KeyStroke kLeftKey = platform::KeyStroke::Key(0x00, 0x4B);
inline constexpr platform::KeyStroke kRightKey = platform::KeyStroke::Key(0x00, 0x4D);
inline constexpr platform::KeyStroke kUpKey = platform::KeyStroke::Key(0x00, 0x48);
inline constexpr platform::KeyStroke kDownKey = platform::KeyStroke::Key(0x00, 0x50);
inline constexpr platform::KeyStroke kHomeKey = platform::KeyStroke::Key(0x00, 0x47);
inline constexpr platform::KeyStroke kEndKey = platform::KeyStroke::Key(0x00, 0x4F);
inline constexpr platform::KeyStroke kPgUpKey = platform::KeyStroke::Key(0x00, 0x49);
inline constexpr platform::KeyStroke kPgDnKey = platform::KeyStroke::Key(0x00, 0x51);
inline constexpr platform::KeyStroke kInsKey = platform::KeyStroke::Key(0x00, 0x52);
inline constexpr platform::KeyStroke kDelKey = platform::KeyStroke::Key(0x00, 0x53);

// With Ctrl held the BIOS gives these keys scan codes of their own.
inline constexpr platform::KeyStroke kCtrlLeftKey = platform::KeyStroke::Key(0x00, 0x73);
inline constexpr platform::KeyStroke kCtrlRightKey = platform::KeyStroke::Key(0x00, 0x74);
inline constexpr platform::KeyStroke kCtrlEndKey = platform::KeyStroke::Key(0x00, 0x75);
inline constexpr platform::KeyStroke kCtrlPgDnKey = platform::KeyStroke::Key(0x00, 0x76);
inline constexpr platform::KeyStroke kCtrlHomeKey = platform::KeyStroke::Key(0x00, 0x77);
inline constexpr platform::KeyStroke kCtrlPgUpKey = platform::KeyStroke::Key(0x00, 0x84);

inline constexpr int kFunctionKeyCount = 10;

// F1 to F10 (`number` 1-10): extended keys with scan codes 3Bh to 44h.
[[nodiscard]] constexpr platform::KeyStroke FunctionKey(int number) {
    return platform::KeyStroke::Key(0x00, static_cast<uint8_t>(0x3A + number));
}

// The key that types ASCII code `code` (00h-7Fh) on a US keyboard. Codes 01h-1Ah
// are the Ctrl-letters, except that Backspace, Tab and Enter type 08h, 09h and
// 0Dh, and Esc types 1Bh; Ctrl-2 gives 00h and Ctrl-Backspace 7Fh.
[[nodiscard]] platform::KeyStroke KeyForAscii(uint8_t code);

// Ctrl with a letter (A-Z, either case): control code 01h-1Ah with the letter's
// scan code. Ctrl-H is therefore 08h with the H key's scan code, not Backspace.
[[nodiscard]] platform::KeyStroke CtrlLetterKey(char letter);

// Alt with a letter (A-Z, either case): an extended key with the letter's scan code.
[[nodiscard]] platform::KeyStroke AltLetterKey(char letter);

// Alt with a key of the top row, 1-9, 0, - or =: an extended key with scan code
// 78h-83h, which the BIOS gives these combinations; nothing for any other key.
[[nodiscard]] std::optional<platform::KeyStroke> AltTopRowKey(char key);

// A code typed as Alt+digits on the numeric keypad: the BIOS files the code
// itself with scan code 0, since no single key produced it.
[[nodiscard]] constexpr platform::KeyStroke AltKeypadKey(uint8_t code) {
    return platform::KeyStroke::Key(code, 0x00);
}

// A character outside ASCII, typed as its CP437 code through Alt+keypad; nothing
// when CP437 has no such character.
[[nodiscard]] std::optional<platform::KeyStroke> AltKeypadKeyFor(char32_t codePoint);

// The key called `name`: one of the keys above without its k and Key ("Enter",
// "PgDn", "Ctrl-Left"), "F1".."F10", "Ctrl-A".."Ctrl-Z", "Alt-A".."Alt-Z" or
// "Ctrl-Break". Names are matched exactly, case included.
[[nodiscard]] std::optional<platform::KeyStroke> FindNamedKey(std::string_view name);

// Decodes UTF-8 one byte at a time. Both front ends take their keys as UTF-8
// text, and the terminal's arrives in pieces.
class Utf8Decoder {
public:
    enum class Status : uint8_t {
        NeedMore,     // the byte began or continued a character
        Complete,     // CodePoint() holds the character the byte completed
        Invalid,      // the byte starts no character, or completed a malformed one
        Interrupted,  // the byte cannot continue the character held; that character
                      // is dropped and the byte is not taken: feed it again
    };

    [[nodiscard]] Status Step(uint8_t byte);
    [[nodiscard]] char32_t CodePoint() const { return codePoint_; }
    // True while part of a character is held.
    [[nodiscard]] bool InCharacter() const { return remaining_ != 0; }
    void Reset() { remaining_ = 0; }

private:
    char32_t codePoint_ = 0;
    char32_t minimum_ = 0;  // the least code point of this length; below it is overlong
    uint8_t remaining_ = 0;
};

}  // namespace host
