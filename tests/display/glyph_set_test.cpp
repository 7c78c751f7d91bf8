#include "display/glyph_set.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/cp437.h"

namespace display {
namespace {

// Charsets as the C library names them, and glyphs each must have as its own.
struct CharsetCase {
    const char* charset;
    uint8_t code;
    std::string_view own;  // the bytes of the charset's own character
};

const CharsetCase kCharsetCases[] = {
    {"ANSI_X3.4-1968", 0x41, "A"},  {"ISO-8859-1", 0x82, "\xE9"},  // é
    {"ISO-8859-15", 0x9C, "\xA3"},                                 // £
    {"KOI8-R", 0xC4, "\x80"},                                      // ─, which KOI8-R has in its C1 range
    {"CP1252", 0x9F, "\x83"},                                      // ƒ
    {"IBM437", 0xDB, "\xDB"},                                      // █: the code page itself
    {"no-such-charset", 0x41, "A"},                                // nothing to convert with: ASCII shapes
};

// Every code gives one printable byte: one terminal column, so no row shifts.
TEST(GlyphSetTest, EveryGlyphTakesOneColumnInEachCharset) {
    for (const CharsetCase& c : kCharsetCases) {
        SCOPED_TRACE(c.charset);
        const GlyphSet glyphs = GlyphSet::ForCharset(c.charset);
        EXPECT_FALSE(glyphs.IsUtf8());
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE(code);
            const std::string_view glyph = glyphs[static_cast<uint8_t>(code)];
            ASSERT_EQ(glyph.size(), 1u);
            const auto byte = static_cast<unsigned char>(glyph[0]);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "a control byte would act, not draw";
        }
        EXPECT_EQ(glyphs[c.code], c.own);
    }
}

TEST(GlyphSetTest, WhatTheCharsetLacksIsItsAsciiShape) {
    const GlyphSet ascii = GlyphSet::ForCharset("ANSI_X3.4-1968");
    const GlyphSet latin1 = GlyphSet::ForCharset("ISO-8859-1");
    struct Case {
        uint8_t code;
        std::string_view ascii;
        std::string_view latin1;
    };
    for (const Case& c : {
             Case{0x00, " ", " "},     // blank
             Case{0x01, "o", "o"},     // ☺
             Case{0x82, "e", "\xE9"},  // é
             Case{0xB1, "%", "%"},     // ▒
             Case{0xBA, "|", "|"},     // ║
             Case{0xC4, "-", "-"},     // ─
             Case{0xC9, "+", "+"},     // ╔
             Case{0xCD, "=", "="},     // ═
             Case{0xDB, "#", "#"},     // █
             Case{0xF8, "o", "\xB0"},  // °
             Case{0xFF, " ", "\xA0"},  // the second blank
         }) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ascii[c.code], c.ascii);
        EXPECT_EQ(latin1[c.code], c.latin1);
    }
}

TEST(GlyphSetTest, Utf8GlyphsAreTheCodePagesOwn) {
    for (const char* name : {"UTF-8", "utf8", "UTF_8"}) {
        SCOPED_TRACE(name);
        const GlyphSet glyphs = GlyphSet::ForCharset(name);
        EXPECT_TRUE(glyphs.IsUtf8());
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(glyphs[static_cast<uint8_t>(code)], text::Cp437ToUtf8(static_cast<uint8_t>(code)));
        }
    }
}

TEST(GlyphSetTest, TypedCodesOnlyForEightBitCharsets) {
    EXPECT_FALSE(GlyphSet::ForCharset("UTF-8").TypedCodes());
    EXPECT_FALSE(GlyphSet::ForCharset("ANSI_X3.4-1968").TypedCodes()) << "an ASCII terminal's high bytes are UTF-8";
    const std::optional<EightBitCodes> latin1 = GlyphSet::ForCharset("ISO-8859-1").TypedCodes();
    ASSERT_TRUE(latin1);
    EXPECT_EQ((*latin1)[0xE9 - 0x80], uint8_t{0x82}) << "é";
    EXPECT_EQ((*latin1)[0xB0 - 0x80], uint8_t{0xF8}) << "°";
    EXPECT_EQ((*latin1)[0xA4 - 0x80], std::nullopt) << "¤, which CP437 lacks";
}

TEST(GlyphSetTest, CharsetOfALocaleName) {
    struct Case {
        const char* locale;
        const char* charset;
    };
    for (const Case& c : {
             Case{"", "ANSI_X3.4-1968"},
             Case{"C", "ANSI_X3.4-1968"},
             Case{"POSIX", "ANSI_X3.4-1968"},
             Case{"C.UTF-8", "UTF-8"},
             // Locales that need not be installed: the name says the charset.
             Case{"xx_XX.ISO-8859-15", "ISO-8859-15"},
             Case{"xx_XX.KOI8-R@variant", "KOI8-R"},
             Case{"xx_XX", "ANSI_X3.4-1968"},
         }) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(CharsetOfLocale(c.locale), c.charset);
    }
}

}  // namespace
}  // namespace display
