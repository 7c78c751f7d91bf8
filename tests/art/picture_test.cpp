#include "art/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/readers.h"
#include "cell_checks.h"
#include "editor_pieces.h"
#include "pieces.h"

namespace art {
namespace {

using art_checks::HasNote;
using namespace art_pieces;

PictureOptions FromRow(int firstRow) { return {3, firstRow}; }
PictureOptions InMode(uint8_t videoMode) { return {videoMode, 0}; }

// A piece of `width` x `height` whose cell at (row, column) holds the row as its
// character and the column as its attribute, so that a test sees where each came
// from.
Piece NumberedPiece(int width, int height) {
    Piece piece;
    piece.cells = CellGrid(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            piece.cells.At(row, column) = {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
        }
    }
    return piece;
}

// The picture shows the piece's cell (firstRow + row, column) where the piece has
// one, and a blank elsewhere.
void ExpectShows(const Picture& picture, const Piece& piece, int firstRow) {
    for (int row = 0; row < platform::kTextRows; ++row) {
        for (int column = 0; column < picture.columns; ++column) {
            const bool inPiece = firstRow + row < piece.cells.Height() && column < piece.cells.Width();
            const display::Cell want = inPiece ? piece.cells.At(firstRow + row, column) : display::Cell{};
            ASSERT_EQ(picture.At(row, column), want) << "row " << row << " column " << column;
        }
    }
}

TEST(PictureTest, CutPaddedAndNoted) {
    struct ShapeCase {
        const char* name;
        int width;
        int height;
        PictureOptions options;
        std::vector<std::string> notes;
    };
    const ShapeCase cases[] = {
        {"a screen's worth: nothing to say", 80, 25, {}, {}},
        {"wider: cut", 160, 25, {}, {"cut from 160 to 80 columns"}},
        {"narrower and shorter: padded",
         40,
         10,
         {},
         {"padded from 40 to 80 columns with blanks", "padded from 10 to 25 rows with blanks"}},
        {"taller: the first 25 rows", 80, 40, {}, {"shows rows 1-25 of 40"}},
        {"taller, from a row",
         80,
         40,
         FromRow(30),
         {"shows rows 31-40 of 40", "padded from 10 to 25 rows with blanks"}},
        {"the last row alone", 80, 40, FromRow(39), {"shows row 40 of 40", "padded from 1 to 25 rows with blanks"}},
        {"40 columns", 80, 25, InMode(1), {"cut from 80 to 40 columns"}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Piece piece = NumberedPiece(c.width, c.height);
        const Picture picture = MakePicture(piece, c.options);
        ExpectShows(picture, piece, c.options.firstRow);
        EXPECT_EQ(picture.notes, c.notes);
    }
}

TEST(PictureTest, TheMemoryImageOfEachMode) {
    struct ModeCase {
        uint8_t mode;
        int columns;
        std::vector<uint8_t> header;
    };
    const ModeCase cases[] = {
        {0, 40, {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xD0, 0x07}}, {1, 40, {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xD0, 0x07}},
        {2, 80, {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F}}, {3, 80, {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F}},
        {7, 80, {0xFD, 0x00, 0xB0, 0x00, 0x00, 0xA0, 0x0F}},
    };
    Piece piece;
    piece.cells = CellGrid(80, 1);
    piece.cells.At(0, 0) = {'A', 0x07};
    piece.cells.At(0, 1) = {'B', 0x07};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(int{c.mode});
        const Picture picture = MakePicture(piece, InMode(c.mode));
        EXPECT_EQ(picture.columns, c.columns);
        const std::vector<uint8_t> image = picture.MemoryImage();
        ASSERT_EQ(image.size(), 7u + 2u * 25u * static_cast<unsigned>(c.columns));
        EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 7), c.header);
        EXPECT_EQ(std::vector<uint8_t>(image.begin() + 7, image.begin() + 13),
                  (std::vector<uint8_t>{'A', 0x07, 'B', 0x07, ' ', 0x07}));
        EXPECT_EQ(picture.Payload(), std::vector<uint8_t>(image.begin() + 7, image.end()));
    }
}

TEST(PictureTest, WhatCannotBeAPicture) {
    const Piece piece = NumberedPiece(80, 30);
    EXPECT_THROW((void)MakePicture(piece, InMode(4)), ArtError);
    EXPECT_THROW((void)MakePicture(piece, InMode(19)), ArtError);
    EXPECT_THROW((void)MakePicture(piece, FromRow(30)), ArtError);
    EXPECT_THROW((void)MakePicture(piece, FromRow(-1)), ArtError);
    const Picture empty = MakePicture(Piece{});
    EXPECT_EQ(empty.cells, std::vector<display::Cell>(25 * 80));
    EXPECT_EQ(empty.notes, std::vector<std::string>{"the piece has no rows, so the screen is blank"});
}

TEST(PictureTest, Pages) {
    const Piece piece = NumberedPiece(80, 60);
    EXPECT_EQ(PageCount(piece), 3);
    EXPECT_EQ(PageCount(NumberedPiece(80, 50)), 2);
    EXPECT_EQ(PageCount(Piece{}), 1);
    const std::vector<Picture> pages = MakePages(piece, 3);
    ASSERT_EQ(pages.size(), 3u);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        ExpectShows(pages[static_cast<std::size_t>(page)], piece, 25 * page);
    }
    EXPECT_TRUE(HasNote(pages[2].notes, "shows rows 51-60 of 60"));
}

TEST(PictureTest, AnOwnPaletteInTheAdaptersColours) {
    Piece piece;
    piece.cells = CellGrid(80, 1);
    piece.cells.At(0, 0) = {'a', 0x41};  // blue on red in the adapter's palette
    piece.cells.At(0, 1) = {'b', 0xE3};
    Palette palette{};
    for (uint8_t index = 0; index < 16; ++index) palette[index] = display::DacColorOf(display::PaletteColor(index));
    palette[1] = {44, 4, 2};    // nearly red
    palette[4] = {2, 2, 40};    // nearly blue
    palette[3] = {60, 60, 24};  // nearly yellow
    palette[14] = {20, 60, 60};  // nearly light cyan
    piece.palette = palette;

    const Picture blinking = MakePicture(piece);
    EXPECT_EQ(blinking.At(0, 0).attribute, 0x14);
    // Without iCE colours a background has eight colours to be near; bit 7 stays blink.
    EXPECT_EQ(blinking.At(0, 1).attribute, 0xEE);
    EXPECT_TRUE(HasNote(blinking.notes, "its own palette"));

    piece.iceColors = true;
    const Picture ice = MakePicture(piece);
    EXPECT_EQ(ice.At(0, 1).attribute, 0xBE);

    piece.palette = Palette{};
    for (uint8_t index = 0; index < 16; ++index) {
        (*piece.palette)[index] = display::DacColorOf(display::PaletteColor(index));
    }
    EXPECT_FALSE(HasNote(MakePicture(piece).notes, "palette"));
}

TEST(PictureTest, IceColoursOnABlinkingScreen) {
    Piece piece;
    piece.cells = CellGrid(80, 25);
    piece.cells.At(0, 0) = {'a', 0x9F};
    piece.cells.At(0, 1) = {'b', 0xC0};
    EXPECT_TRUE(MakePicture(piece).notes.empty());
    piece.iceColors = true;
    const Picture picture = MakePicture(piece);
    EXPECT_EQ(picture.notes, std::vector<std::string>{
                                 "2 cells have bright backgrounds (iCE colours), which this screen shows as blinking"});
    EXPECT_EQ(picture.At(0, 0).attribute, 0x9F);

    // A screen whose bit 7 is the background's intensity shows them, and makes
    // blink of a piece without iCE colours bright backgrounds instead.
    constexpr PictureOptions kIntensity{.bit7 = platform::AttributeBit7::BackgroundIntensity};
    EXPECT_TRUE(MakePicture(piece, kIntensity).notes.empty());
    EXPECT_EQ(MakePicture(piece, kIntensity).At(0, 0).attribute, 0x9F);
    piece.iceColors = false;
    EXPECT_EQ(MakePicture(piece, kIntensity).notes,
              std::vector<std::string>{"2 cells blink, which this screen shows as bright backgrounds (iCE colours)"});
}

TEST(PictureTest, FontsItCannotShow) {
    Piece piece = NumberedPiece(80, 25);
    piece.fontName = "IBM VGA 437";
    EXPECT_TRUE(MakePicture(piece).notes.empty());
    piece.fontName = "Amiga Topaz 1+";
    EXPECT_TRUE(HasNote(MakePicture(piece).notes, "drawn for the font \"Amiga Topaz 1+\""));
    piece.font = Font(8, 512);
    EXPECT_TRUE(HasNote(MakePicture(piece).notes, "its own font (512 characters, 8x8) is not shown"));
}

TEST(PictureTest, MonochromeAttributes) {
    struct MonoCase {
        const char* name;
        uint8_t attribute;
        bool iceColors;
        uint8_t mono;
    };
    const MonoCase cases[] = {
        {"grey on black is normal", 0x07, false, 0x07},
        {"blue on black is normal, not underlined", 0x01, false, 0x07},
        {"bright is bright", 0x0E, false, 0x0F},
        {"white on blue", 0x1F, false, 0x0F},
        {"black on grey is reverse", 0x70, false, 0x70},
        {"blue on cyan is reverse", 0x31, false, 0x70},
        {"brown on green is reverse: the green looks lighter", 0x26, false, 0x70},
        {"green on brown is normal", 0x62, false, 0x07},
        {"black on black is nothing", 0x00, false, 0x00},
        {"blink stays", 0x8F, false, 0x8F},
        {"blinking black on grey", 0xF0, false, 0xF0},
        {"with iCE colours bit 7 is a bright background", 0xF0, true, 0x70},
    };
    for (const MonoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Piece piece;
        piece.cells = CellGrid(80, 1);
        piece.cells.At(0, 0) = {'x', c.attribute};
        piece.iceColors = c.iceColors;
        const Picture picture = MakePicture(piece, InMode(7));
        EXPECT_EQ(picture.At(0, 0).attribute, c.mono);
        EXPECT_TRUE(HasNote(picture.notes, "monochrome adapter's"));
        EXPECT_FALSE(HasNote(picture.notes, "blinking"));
    }
}

}  // namespace
}  // namespace art
