#include "picture_tool/private/psf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <vector>

#include "display/psf_font.h"

namespace picture_tool {
namespace {

// Row R of glyph N is N mixed with R, so that a glyph read back in the wrong place
// or order shows.
std::vector<uint8_t> MixedRows(int glyphCount, int glyphHeight) {
    std::vector<uint8_t> rows;
    for (int code = 0; code < glyphCount; ++code) {
        for (int row = 0; row < glyphHeight; ++row) rows.push_back(static_cast<uint8_t>(code ^ (row * 0x35)));
    }
    return rows;
}

struct FontCase {
    int glyphHeight;
    int glyphCount;
};

// Every font the adapter takes reads back through the show's own reader, each glyph
// fitted to the cell as the show fits it; of 512 glyphs the first 256 are the
// character codes'.
TEST(PsfWriterTest, TheShowsReaderReadsBackEveryGlyph) {
    for (const FontCase& c : {FontCase{16, 256}, FontCase{14, 256}, FontCase{8, 256}, FontCase{16, 512}}) {
        SCOPED_TRACE(std::to_string(c.glyphHeight) + " lines, " + std::to_string(c.glyphCount) + " glyphs");
        const std::vector<uint8_t> rows = MixedRows(c.glyphCount, c.glyphHeight);
        const std::vector<uint8_t> file = WritePsf2({c.glyphHeight, c.glyphCount, rows});
        EXPECT_EQ(file.size(), 32u + rows.size());
        const display::Font font = display::ParsePsf(file, display::Font{}).font;
        for (int code = 0; code < 256; ++code) {
            const auto glyph = std::span(rows).subspan(static_cast<std::size_t>(code * c.glyphHeight),
                                                       static_cast<std::size_t>(c.glyphHeight));
            ASSERT_TRUE(std::ranges::equal(font.Glyph(static_cast<uint8_t>(code)), display::FitToCell(glyph)))
                << "code " << code;
        }
    }
}

// A height the adapter does not take is still a PSF2 file: the show's reader says
// what is wrong with it, not that it is no font.
TEST(PsfWriterTest, AFontOfAnotherHeightIsAFontTheShowRefusesForItsHeight) {
    const std::vector<uint8_t> rows = MixedRows(256, 12);
    try {
        (void)display::ParsePsf(WritePsf2({12, 256, rows}), display::Font{});
        FAIL() << "a 12-line font was taken";
    } catch (const display::FontError& e) {
        EXPECT_STREQ(e.what(), "its glyphs are 12 lines tall; the adapter takes 16, 14 or 8");
    }
}

TEST(PsfWriterTest, RowsThatAreNotTheGlyphsAreRefused) {
    const std::vector<uint8_t> rows(256 * 16 - 1);
    EXPECT_THROW((void)WritePsf2({16, 256, rows}), std::invalid_argument);
    EXPECT_THROW((void)WritePsf2({0, 256, {}}), std::invalid_argument);
}

}  // namespace
}  // namespace picture_tool
