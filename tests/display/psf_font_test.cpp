#include "display/psf_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "support/psf_file.h"
#include "text/cp437.h"

namespace display {
namespace {

using testing_support::kSequencesFollow;
using testing_support::Psf1File;
using testing_support::Psf1Table;
using testing_support::Psf2File;
using testing_support::Psf2Header;
using testing_support::Psf2Table;

// A table of `glyphs` entries whose glyph N draws code page 437's code `codeOf(N)`,
// none where that is out of 0-255. Code 00h is left out: it is the blank U+0020, as
// 20h is, which a table lists once.
std::vector<std::u32string> Cp437Table(int glyphs, int (*codeOf)(int glyph)) {
    std::vector<std::u32string> entries(static_cast<std::size_t>(glyphs));
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        const int code = codeOf(glyph);
        if (code > 0 && code < 256)
            entries[static_cast<std::size_t>(glyph)] += text::Cp437ToUnicode(static_cast<uint8_t>(code));
    }
    return entries;
}
int SameCode(int glyph) { return glyph; }
int Reversed(int glyph) { return 255 - glyph; }
int InTheUpperHalf(int glyph) { return glyph - 256; }

// A glyph's rows, to compare.
GlyphRows Rows(std::span<const uint8_t> glyph) {
    GlyphRows rows{};
    std::copy(glyph.begin(), glyph.end(), rows.begin());
    return rows;
}

// Every glyph of the fallback has its code on its first line and FFh below, unlike
// any of a test file's.
Font MarkedFallback() {
    Font font;
    for (std::size_t code = 0; code < kCharacterCodes; ++code) {
        std::ranges::fill(font.Glyph(code), 0xFF);
        font.Glyph(code)[0] = static_cast<uint8_t>(code);
    }
    return font;
}

PsfFont ParseWithLacking(const std::string& file) {
    return ParsePsf(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), MarkedFallback());
}

Font Parse(const std::string& file) { return ParseWithLacking(file).font; }

// Line L of every glyph is L + 1, so that a fitted glyph shows which line went where.
uint8_t LineNumber(int /*code*/, int line) { return static_cast<uint8_t>(line + 1); }

struct FitCase {
    const char* name;
    std::size_t lines;
    GlyphRows fitted;
};

const FitCase kFitCases[] = {
    {"16 lines are the cell's", 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"14 lines are stretched, lines 3 and 10 (from 0) twice",
     14,
     {1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 13, 14}},
    {"8 lines are doubled", 8, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
};

TEST(PsfFontTest, FitsAGlyphToTheSixteenLineCell) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rows(c.lines);
        std::iota(rows.begin(), rows.end(), 1);
        EXPECT_EQ(FitToCell(rows), c.fitted);
    }
}

struct FontCase {
    const char* name;
    std::string file;
    std::size_t lines;
};

// A PSF2 font whose header is longer than the 32 bytes it needs, as a later version
// of the format may write it.
const FontCase kFontCases[] = {
    {"PSF1, 16 lines", Psf1File(16, LineNumber), 16},
    {"PSF1, 14 lines", Psf1File(14, LineNumber), 14},
    {"PSF1 with 512 glyphs and a Unicode table after them",
     Psf1File(8, LineNumber, 0x03) + Psf1Table(Cp437Table(512, SameCode)), 8},
    {"PSF2, 16 lines", Psf2File({}, LineNumber), 16},
    {"PSF2 with a longer header, 8 lines", Psf2File({.headerBytes = 48, .bytesPerGlyph = 8, .height = 8}, LineNumber),
     8},
};

TEST(PsfFontTest, ReadsTheGlyphsOfEitherFormatFittedToTheCell) {
    for (const FontCase& c : kFontCases) {
        SCOPED_TRACE(c.name);
        const Font font = Parse(c.file);
        const FitCase& fit = *std::find_if(std::begin(kFitCases), std::end(kFitCases),
                                           [&c](const FitCase& f) { return f.lines == c.lines; });
        for (std::size_t code = 0; code < font.GlyphCount(); ++code) EXPECT_EQ(Rows(font.Glyph(code)), fit.fitted);
    }
}

// The glyphs' own codes on their lines (CodeOnEveryLine), and the code each should
// draw by the table.
struct TableCase {
    const char* name;
    std::string file;
    int (*codeOf)(int glyph);
};

const TableCase kTableCases[] = {
    {"PSF1: a table in another order than code page 437's",
     Psf1File(16, testing_support::CodeOnEveryLine, 0x02) + Psf1Table(Cp437Table(256, Reversed)), Reversed},
    {"PSF2: the same in UTF-8", Psf2File({.flags = 1}) + Psf2Table(Cp437Table(256, Reversed)), Reversed},
    {"PSF1 of 512 glyphs, code page 437 in the upper half",
     Psf1File(16, testing_support::CodeOnEveryLine, 0x03) + Psf1Table(Cp437Table(512, InTheUpperHalf)), InTheUpperHalf},
};

TEST(PsfFontTest, AFontWithAUnicodeTableDrawsEachCodeWithTheGlyphItsTableLists) {
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(c.name);
        const PsfFont font = ParseWithLacking(c.file);
        EXPECT_TRUE(font.lacking.empty());
        for (int glyph = 0; glyph < 512; ++glyph) {
            const int code = c.codeOf(glyph);
            if (code < 1 || code > 255) continue;
            // A glyph's lines carry its code, the lower eight bits of it in a font of 512.
            EXPECT_EQ(font.font.Glyph(static_cast<std::size_t>(code))[0], static_cast<uint8_t>(glyph))
                << "code " << code;
        }
        EXPECT_EQ(Rows(font.font.Glyph(0)), Rows(font.font.Glyph(0x20))) << "code 00h is blank, as 20h is";
    }
}

TEST(PsfFontTest, ACodeNoGlyphListsIsLackingAndDrawnByTheFallback) {
    std::vector<std::u32string> entries = Cp437Table(256, SameCode);
    // The full block only as part of a sequence, which does not count, and the
    // light shade nowhere; the dark shade listed for two glyphs, the first counts.
    entries[0xDB] = {U'A', kSequencesFollow, U'\u2588', U'\u0301'};
    entries[0xB0] = {};
    entries[0x41] = {U'\u2593'};
    for (const std::string& file : {Psf1File(16, testing_support::CodeOnEveryLine, 0x06) + Psf1Table(entries),
                                    Psf2File({.flags = 1}) + Psf2Table(entries)}) {
        const PsfFont font = ParseWithLacking(file);
        EXPECT_EQ(font.lacking, (std::vector<uint8_t>{0xB0, 0xDB}));
        EXPECT_EQ(Rows(font.font.Glyph(0xDB)), Rows(MarkedFallback().Glyph(0xDB)));
        EXPECT_EQ(Rows(font.font.Glyph(0xB0)), Rows(MarkedFallback().Glyph(0xB0)));
        EXPECT_EQ(font.font.Glyph(0xB2)[0], 0x41) << "the first glyph that lists it";
        EXPECT_EQ(font.font.Glyph(0x41)[0], 0xDB) << "A is the first character of glyph DBh's entry";
    }
}

TEST(PsfFontTest, TheNoteSaysWhichCodesAreLacking) {
    EXPECT_EQ(LackingNote({}), "");
    EXPECT_EQ(LackingNote({0xDB}),
              "it has no glyph for 1 of code page 437's 256 characters (DBh): the VGA's own is drawn for it");
    EXPECT_EQ(LackingNote({0x01, 0x02, 0x03, 0x13, 0x7F, 0x80}),
              "it has no glyph for 6 of code page 437's 256 characters (01h-03h, 13h, 7Fh-80h): the VGA's own are "
              "drawn for them");
}

TEST(PsfFontTest, WithoutATableGlyphNIsCharacterCodeN) {
    for (const std::string& file : {Psf1File(16), Psf2File({})}) {
        const Font font = Parse(file);
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(font.Glyph(static_cast<std::size_t>(code))[0], code);
        }
    }
}

std::string WithWord(std::string file, std::size_t word, uint32_t value) {
    for (int byte = 0; byte < 4; ++byte)
        file[4 * word + static_cast<std::size_t>(byte)] = static_cast<char>(value >> (8 * byte));
    return file;
}

struct BadFontCase {
    const char* name;
    std::string file;
    std::string message;
};

const BadFontCase kBadFontCases[] = {
    {"an empty file", "",
     "it is no PSF font: it starts with neither 36 04, the mark of PSF1, nor 72 B5 4A 86, the mark of PSF2"},
    {"a PNG image", "\x89PNG\r\n\x1A\n",
     "it is no PSF font: it starts with neither 36 04, the mark of PSF1, nor 72 B5 4A 86, the mark of PSF2"},
    {"a PSF1 header cut short", Psf1File(16).substr(0, 3), "it ends inside its PSF1 header"},
    {"PSF1 glyphs of 12 lines", Psf1File(12), "its glyphs are 12 lines tall; the adapter takes 16, 14 or 8"},
    {"PSF1 without its last glyph's last line", Psf1File(16).substr(0, 4 + 256 * 16 - 1),
     "it ends at byte 4099, before its 256th glyph does (at byte 4100)"},
    {"a PSF2 header cut short", Psf2File({}).substr(0, 31), "it ends inside its PSF2 header"},
    {"a PSF2 header shorter than the format's", WithWord(Psf2File({}), 2, 16),
     "its header gives its own size as 16 bytes; a PSF2 header takes at least 32"},
    {"a PSF2 header that says it ends beyond the file", WithWord(Psf2File({}), 2, 0xFFFFFFFF),
     "it ends at byte 4128, before its 256th glyph does (at byte 4294971391)"},
    {"128 glyphs", Psf2File({.glyphs = 128}),
     "it has 128 glyphs; a font needs one for each of the 256 character codes"},
    {"glyphs 9 dots wide", Psf2File({.bytesPerGlyph = 32, .width = 9}),
     "its glyphs are 9 dots wide; the adapter's are 8"},
    {"glyphs of 16 lines in 32 bytes", Psf2File({.bytesPerGlyph = 32}),
     "its glyphs take 32 bytes each, not the 16 of 16 lines of 8 dots"},
    {"PSF2 glyphs of 32 lines", Psf2File({.bytesPerGlyph = 32, .height = 32}),
     "its glyphs are 32 lines tall; the adapter takes 16, 14 or 8"},
    {"a PSF1 table without its last entry",
     Psf1File(16, testing_support::CodeOnEveryLine, 0x02) + Psf1Table(Cp437Table(255, SameCode)),
     "its Unicode table ends before the entry of glyph 255 does"},
    {"a PSF2 table cut inside an entry",
     (Psf2File({.flags = 1}) + Psf2Table(Cp437Table(256, SameCode))).substr(0, 4200),
     "its Unicode table ends before the entry of glyph 18 does"},
    {"a PSF2 table after more glyphs than the file holds",
     Psf2File({.glyphs = 300, .flags = 1}).substr(0, 32 + 256 * 16), "it ends before its last glyph does"},
};

TEST(PsfFontTest, AFileThatIsNoSuchFontIsRefusedWithWhatIsWrong) {
    for (const BadFontCase& c : kBadFontCases) {
        SCOPED_TRACE(c.name);
        try {
            (void)Parse(c.file);
            ADD_FAILURE() << "no error";
        } catch (const FontError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace display
