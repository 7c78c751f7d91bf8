#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {
namespace {

// Decodes one UTF-8 sequence of one to three bytes, independently of the code under test.
std::optional<char32_t> DecodeUtf8(std::string_view bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(bytes[i])); };
    if (bytes.size() == 1 && byte(0) < 0x80) {
        return byte(0);
    }
    if (bytes.size() == 2 && (byte(0) & 0xE0) == 0xC0 && (byte(1) & 0xC0) == 0x80) {
        const char32_t value = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        return value >= 0x80 ? std::optional(value) : std::nullopt;
    }
    if (bytes.size() == 3 && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
        const char32_t value = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        return value >= 0x800 ? std::optional(value) : std::nullopt;
    }
    return std::nullopt;
}

struct GlyphCase {
    const char* name;
    uint8_t code;
    char32_t codePoint;
    std::string_view utf8;
};

const GlyphCase kGlyphCases[] = {
    {"code 0 is blank", 0x00, U' ', " "},
    {"smiling face", 0x01, U'☺', "\xE2\x98\xBA"},
    {"inverse smiling face", 0x02, U'☻', "\xE2\x98\xBB"},
    {"bullet", 0x07, U'•', "\xE2\x80\xA2"},
    {"sun", 0x0F, U'☼', "\xE2\x98\xBC"},
    {"right pointer", 0x10, U'►', "\xE2\x96\xBA"},
    {"section sign", 0x15, U'§', "\xC2\xA7"},
    {"down triangle", 0x1F, U'▼', "\xE2\x96\xBC"},
    {"space", 0x20, U' ', " "},
    {"letter A", 0x41, U'A', "A"},
    {"backslash", 0x5C, U'\\', "\\"},
    {"tilde", 0x7E, U'~', "~"},
    {"house", 0x7F, U'⌂', "\xE2\x8C\x82"},
    {"C cedilla", 0x80, U'Ç', "\xC3\x87"},
    {"peseta", 0x9E, U'₧', "\xE2\x82\xA7"},
    {"light shade", 0xB0, U'░', "\xE2\x96\x91"},
    {"full block", 0xDB, U'█', "\xE2\x96\x88"},
    {"sharp s", 0xE1, U'ß', "\xC3\x9F"},
    {"micro sign", 0xE6, U'µ', "\xC2\xB5"},
    {"bullet operator", 0xF9, U'∙', "\xE2\x88\x99"},
    {"middle dot", 0xFA, U'·', "\xC2\xB7"},
    {"black square", 0xFE, U'■', "\xE2\x96\xA0"},
    {"code FFh is the no-break blank", 0xFF, U'\u00A0', "\xC2\xA0"},
};

TEST(Cp437Test, KnownGlyphs) {
    for (const GlyphCase& c : kGlyphCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp437ToUnicode(c.code), c.codePoint);
        EXPECT_EQ(Cp437ToUtf8(c.code), c.utf8);
    }
}

TEST(Cp437Test, ControlPicturesInOrder) {
    const std::u32string_view pictures = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
    ASSERT_EQ(pictures.size(), 31u);
    for (uint8_t code = 0x01; code <= 0x1F; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Cp437ToUnicode(code), pictures[code - 1]);
    }
}

TEST(Cp437Test, Utf8EncodesTheGlyphOfEveryCode) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto byte = static_cast<uint8_t>(code);
        EXPECT_EQ(DecodeUtf8(Cp437ToUtf8(byte)), Cp437ToUnicode(byte));
    }
}

TEST(Cp437Test, EveryCodeRoundTrips) {
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto byte = static_cast<uint8_t>(code);
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), byte);
    }
}

struct ReverseCase {
    const char* name;
    char32_t codePoint;
    std::optional<uint8_t> code;
};

const ReverseCase kReverseCases[] = {
    {"space belongs to 20h, not to 00h", U' ', 0x20},
    {"no-break space is FFh", U'\u00A0', 0xFF},
    {"heart", U'♥', 0x03},
    {"double box corner", U'╬', 0xCE},
    {"greek small alpha", U'α', 0xE0},
    {"NUL is no glyph", U'\0', std::nullopt},
    {"line feed is no glyph", U'\n', std::nullopt},
    {"euro sign is not in the set", U'€', std::nullopt},
    {"greek capital beta is not in the set", U'Β', std::nullopt},
    {"replacement character", U'\uFFFD', std::nullopt},
    {"beyond the basic plane", U'\U0001F600', std::nullopt},
    {"largest code point", char32_t{0x10FFFF}, std::nullopt},
};

TEST(Cp437Test, UnicodeToCp437) {
    for (const ReverseCase& c : kReverseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnicodeToCp437(c.codePoint), c.code);
    }
}

}  // namespace
}  // namespace text
