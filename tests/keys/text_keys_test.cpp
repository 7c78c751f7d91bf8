#include "keys/private/text_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keys/key_forms.h"

namespace keys {
namespace {

using platform::KeyStroke;

// The keys of one row of the US keyboard, left to right, with the scan code of
// the first. Scan codes run along each row, so a slip in the table shows here.
struct KeyboardRow {
    std::string_view name;
    std::string_view characters;
    uint8_t firstScan;
};

constexpr KeyboardRow kKeyboardRows[] = {
    {"digit row", "1234567890-=", 0x02},
    {"digit row shifted", "!@#$%^&*()_+", 0x02},
    {"top row", "qwertyuiop[]", 0x10},
    {"top row shifted", "QWERTYUIOP{}", 0x10},
    {"home row", "asdfghjkl;'`", 0x1E},
    {"home row shifted", "ASDFGHJKL:\"~", 0x1E},
    {"bottom row", "\\zxcvbnm,./", 0x2B},
    {"bottom row shifted", "|ZXCVBNM<>?", 0x2B},
    {"space bar", " ", 0x39},
};

TEST(TextKeysTest, PrintableCharactersHaveTheirUsKeyboardScanCodes) {
    std::size_t printable = 0;
    for (const KeyboardRow& row : kKeyboardRows) {
        for (std::size_t column = 0; column < row.characters.size(); ++column) {
            const auto character = static_cast<uint8_t>(row.characters[column]);
            SCOPED_TRACE(std::string(row.name) + ", character " + row.characters[column]);
            EXPECT_EQ(KeyForAscii(character), KeyStroke::Key(character, static_cast<uint8_t>(row.firstScan + column)));
            ++printable;
        }
    }
    EXPECT_EQ(printable, 0x7F - 0x20u) << "the rows cover every printable ASCII character";
}

struct AsciiCase {
    std::string_view name;
    uint8_t code;
    KeyStroke key;
};

TEST(TextKeysTest, ControlCodesAreTheirKeys) {
    const AsciiCase cases[] = {
        {"Ctrl-2", 0x00, KeyStroke::Key(0x00, 0x03)},
        {"Ctrl-A", 0x01, KeyStroke::Key(0x01, 0x1E)},
        {"Ctrl-C", 0x03, KeyStroke::Key(0x03, 0x2E)},
        {"Backspace, not Ctrl-H", 0x08, KeyStroke::Key(0x08, 0x0E)},
        {"Tab, not Ctrl-I", 0x09, KeyStroke::Key(0x09, 0x0F)},
        {"Ctrl-J", 0x0A, KeyStroke::Key(0x0A, 0x24)},
        {"Enter, not Ctrl-M", 0x0D, KeyStroke::Key(0x0D, 0x1C)},
        {"Ctrl-N", 0x0E, KeyStroke::Key(0x0E, 0x31)},
        {"Ctrl-Z", 0x1A, KeyStroke::Key(0x1A, 0x2C)},
        {"Esc", 0x1B, KeyStroke::Key(0x1B, 0x01)},
        {"Ctrl-backslash", 0x1C, KeyStroke::Key(0x1C, 0x2B)},
        {"Ctrl-]", 0x1D, KeyStroke::Key(0x1D, 0x1B)},
        {"Ctrl-6", 0x1E, KeyStroke::Key(0x1E, 0x07)},
        {"Ctrl-minus", 0x1F, KeyStroke::Key(0x1F, 0x0C)},
        {"Ctrl-Backspace", 0x7F, KeyStroke::Key(0x7F, 0x0E)},
    };
    for (const AsciiCase& c : cases) {
        EXPECT_EQ(KeyForAscii(c.code), c.key) << c.name;
    }
}

TEST(TextKeysTest, EveryCtrlLetterCodeOtherThanTheDedicatedKeysIsItsCtrlLetter) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto code = static_cast<uint8_t>(letter - 'A' + 1);
        if (code == 0x08 || code == 0x09 || code == 0x0D) {
            continue;  // Backspace, Tab and Enter type these
        }
        EXPECT_EQ(KeyForAscii(code), CtrlLetterKey(letter)) << "Ctrl-" << letter;
    }
}

TEST(TextKeysTest, NonAsciiCharactersAreTypedAsTheirCp437Code) {
    EXPECT_EQ(AltKeypadKeyFor(U'é'), KeyStroke::Key(0x82, 0x00));
    EXPECT_EQ(AltKeypadKeyFor(U'─'), KeyStroke::Key(0xC4, 0x00));
    EXPECT_EQ(AltKeypadKeyFor(U'☺'), KeyStroke::Key(0x01, 0x00));
    EXPECT_EQ(AltKeypadKeyFor(U'€'), std::nullopt);
}

}  // namespace
}  // namespace keys
