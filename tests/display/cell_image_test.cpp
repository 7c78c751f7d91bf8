#include "display/cell_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace display {
namespace {

// The dots of a line of the image as # for the foreground's colour number, . for
// any other.
std::string Dots(CellImage& image, int y, uint8_t foreground) {
    std::string dots;
    for (const uint8_t colour : image.Line(y)) dots += colour == foreground ? '#' : '.';
    return dots;
}

// Two cells, the horizontal line C4h (which goes on into the ninth column) and 'A'
// (41h, which does not), in light grey (7) on blue (1). Line 7 of C4h is all
// dots; 'A' is FE on line 7 and C6 on line 9.
TEST(CellImageTest, CellsOfNineOrEightDots) {
    const std::vector<Cell> cells = {{0xC4, 0x17}, {0x41, 0x17}};
    struct Case {
        const char* name;
        int cellWidth;
        int y;
        std::string dots;
    };
    const Case cases[] = {
        {"9 dots: the line goes on into the ninth, the letter's does not", 9, 7, "#########" "#######.."},
        {"9 dots: a blank line of nine", 9, 9, "........." "##...##.."},
        {"8 dots: no ninth column", 8, 7, "########" "#######."},
        {"8 dots: the letter at once after the line", 8, 9, "........" "##...##."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellDrawing drawing;
        drawing.cellWidth = c.cellWidth;
        CellImage image(cells, 2, 1, drawing);
        EXPECT_EQ(image.Width(), 2 * c.cellWidth);
        EXPECT_EQ(image.Height(), 16);
        EXPECT_EQ(Dots(image, c.y, 7), c.dots);
        for (const uint8_t colour : image.Line(0)) EXPECT_EQ(colour, 1) << "line 0 is background";
    }
}

// A font of its own: cells as tall as its glyphs, and of a font of 512 the second
// 256 glyphs where bit 3 of the attribute is set (as bright white there, 0Fh).
TEST(CellImageTest, AFontOfAnyHeightAndOf512Glyphs) {
    std::vector<uint8_t> rows;
    for (int glyph = 0; glyph < 512; ++glyph) {
        // Glyph N: its low bits on line 0, line 1 blank, a dot for the half on line 2.
        rows.insert(rows.end(), {static_cast<uint8_t>(glyph), 0x00, static_cast<uint8_t>(glyph < 256 ? 0x80 : 0x01)});
    }
    const Font font(3, rows);
    CellDrawing drawing;
    drawing.cellWidth = 8;
    drawing.font = &font;
    const std::vector<Cell> cells = {{0xF0, 0x07}, {0xF0, 0x0F}, {0x0F, 0x0F}, {0x0F, 0x07}};
    CellImage image(cells, 2, 2, drawing);
    EXPECT_EQ(image.Height(), 6);
    EXPECT_EQ(Dots(image, 0, 7) + Dots(image, 0, 15), "####...." "........" "........" "####....");
    EXPECT_EQ(Dots(image, 2, 7) + Dots(image, 2, 15), "#......." "........" "........" ".......#");
    EXPECT_EQ(Dots(image, 3, 15) + Dots(image, 3, 7), "....####" "........" "........" "....####");
    EXPECT_EQ(Dots(image, 5, 15) + Dots(image, 5, 7), ".......#" "........" "........" "#.......");
}

// The legacy aspect: 25 rows (400 lines) become 540 at 9 dots and 480 at 8, each
// line of the image the cell line under its middle; the last line is the last
// cell line's.
TEST(CellImageTest, TheLegacyAspectStretchesLines) {
    std::vector<Cell> cells(80 * 25, Cell{0x20, 0x07});
    // A row of blocks in white (15) on line 24 (cell lines 384-399).
    for (int column = 0; column < 80; ++column) cells[24 * 80 + static_cast<std::size_t>(column)] = {0xDB, 0x0F};
    struct Case {
        int cellWidth;
        int height;
        int firstWhiteLine;  // round(384 * stretch) or so
    };
    for (const Case& c : {Case{9, 540, 518}, Case{8, 480, 461}}) {
        SCOPED_TRACE(c.cellWidth);
        CellDrawing drawing;
        drawing.cellWidth = c.cellWidth;
        drawing.legacyAspect = true;
        CellImage image(cells, 80, 25, drawing);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(image.Line(c.firstWhiteLine - 1)[0], 0);
        EXPECT_EQ(image.Line(c.firstWhiteLine)[0], 15);
        EXPECT_EQ(image.Line(c.height - 1)[0], 15);
    }
}

}  // namespace
}  // namespace display
