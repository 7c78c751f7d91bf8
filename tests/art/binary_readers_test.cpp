// BIN, XBin, ADF, IDF and TundraDraw, through ReadPiece.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "art/formats.h"
#include "art/readers.h"
#include "cell_checks.h"
#include "editor_pieces.h"
#include "pieces.h"

namespace art {
namespace {

using art_checks::CellAt;
using art_checks::ExpectCells;
using art_checks::HasNote;
using namespace art_pieces;

// Reading `file` as `format` fails with a message that holds `part`.
void ExpectError(const Bytes& file, Format format, const std::string& part, const ReadOptions& options = {}) {
    try {
        (void)ReadPiece(file, format, options);
        ADD_FAILURE() << "no error; expected one with \"" << part << "\"";
    } catch (const ArtError& error) {
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
    }
}

TEST(BinaryReaderTest, BinRowsAreAsWideAsSaid) {
    const Bytes cells = Joined({TextRow("ab", 0x1F, 2), TextRow("cd", 0x2E, 2)});
    // Four cells: 160 columns by default, 2 from SAUCE's file type 1, 4 from the options.
    const Piece byDefault = ReadPiece(cells, Format::Binary);
    ExpectCells(byDefault.cells, 160, 1, {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x1F}, {0, 2, 'c', 0x2E}, {0, 3, 'd', 0x2E}});
    EXPECT_TRUE(HasNote(byDefault.notes, "filled up with blanks"));

    Sauce sauce;
    sauce.dataType = sauce::kBinaryText;
    sauce.fileType = 1;
    sauce.flags = sauce::kIceColorsFlag;
    sauce.fontName = "IBM VGA";
    const Piece bySauce = ReadPiece(Sauced(cells, sauce), Format::Binary);
    ExpectCells(bySauce.cells, 2, 2, {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x1F}, {1, 0, 'c', 0x2E}, {1, 1, 'd', 0x2E}});
    EXPECT_TRUE(bySauce.iceColors);
    EXPECT_TRUE(bySauce.notes.empty());

    ReadOptions options = art_checks::WidthOption(4);
    options.iceColors = false;
    const Piece byOptions = ReadPiece(Sauced(cells, sauce), Format::Binary, options);
    EXPECT_EQ(byOptions.cells.Width(), 4);
    EXPECT_FALSE(byOptions.iceColors);

    const Piece odd = ReadPiece(Joined({cells, {'e'}}), Format::Binary, art_checks::WidthOption(2));
    EXPECT_EQ(odd.cells.Height(), 2);
    EXPECT_TRUE(HasNote(odd.notes, "half a cell"));
}

TEST(BinaryReaderTest, BinTallerThanAPieceMayBe) {
    ExpectError(Bytes(2 * (kMaxHeight + 1), 0x20), Format::Binary, "at most 8192", art_checks::WidthOption(1));
}

TEST(XBinReaderTest, RawCellsPaletteAndFont) {
    DacPalette palette = kAdapterDac;
    palette[1] = {63, 32, 0};
    const Bytes font = CodeFont(8, 512);
    const Bytes cells = Joined({TextRow("xy", 0x9A, 2), TextRow("z", 0x0B, 2)});
    XBinParts parts(2, 2, cells);
    parts.palette = &palette;
    parts.font = font;
    parts.glyphHeight = 8;
    parts.nonBlink = true;
    const Piece piece = ReadPiece(XBinFile(parts), Format::XBin);
    ExpectCells(piece.cells, 2, 2, {{0, 0, 'x', 0x9A}, {0, 1, 'y', 0x9A}, {1, 0, 'z', 0x0B}});
    ASSERT_TRUE(piece.palette);
    EXPECT_EQ((*piece.palette)[1], (platform::DacColor{63, 32, 0}));
    EXPECT_EQ((*piece.palette)[15], (platform::DacColor{63, 63, 63}));
    ASSERT_TRUE(piece.font);
    EXPECT_EQ(piece.font->GlyphHeight(), 8);
    EXPECT_EQ(piece.font->GlyphCount(), 512u);
    EXPECT_TRUE(std::ranges::equal(piece.font->Rows(), font));
    EXPECT_TRUE(piece.iceColors);
}

TEST(XBinReaderTest, EachKindOfCompression) {
    const Bytes header = Joined({Of("XBIN\x1A"), Word(9), Word(1), {16, 0x04}});
    const Bytes data = {
        0x01, 'a',  0x07, 'b',  0x17,  // 00: two pairs as they are
        0x42, 'c',  0x01, 0x02, 0x03,  // 01: one character, three attributes
        0x81, 0x4E, 'd',  'e',         // 10: one attribute, two characters
        0xC1, 'f',  0x70,              // 11: one pair, twice
    };
    const Piece piece = ReadPiece(Joined({header, data}), Format::XBin);
    ExpectCells(piece.cells, 9, 1,
                {{0, 0, 'a', 0x07},
                 {0, 1, 'b', 0x17},
                 {0, 2, 'c', 0x01},
                 {0, 3, 'c', 0x02},
                 {0, 4, 'c', 0x03},
                 {0, 5, 'd', 0x4E},
                 {0, 6, 'e', 0x4E},
                 {0, 7, 'f', 0x70},
                 {0, 8, 'f', 0x70}});
    EXPECT_FALSE(piece.iceColors);
    EXPECT_FALSE(piece.palette);
    EXPECT_FALSE(piece.font);
    EXPECT_TRUE(piece.notes.empty());
}

TEST(XBinReaderTest, CompressedAsAnEditorWritesIt) {
    const Bytes cells = PatternCells(80, 25, true);
    const Piece compressed = ReadPiece(PaletteXBin(), Format::XBin);
    XBinParts parts(80, 25, cells);
    parts.palette = &kSwappedDac;
    parts.nonBlink = true;
    const Piece raw = ReadPiece(XBinFile(parts), Format::XBin);
    EXPECT_EQ(compressed.cells, raw.cells);
    EXPECT_EQ(compressed.cells.At(3, 41), (display::Cell{static_cast<uint8_t>(kLowerHalf), 0x1F}));
}

TEST(XBinReaderTest, ARunPastTheImageIsCut) {
    const Bytes file = Joined({Of("XBIN\x1A"), Word(2), Word(1), {16, 0x04}, {0xC9, 'r', 0x07}});
    const Piece piece = ReadPiece(file, Format::XBin);
    ExpectCells(piece.cells, 2, 1, {{0, 0, 'r', 0x07}, {0, 1, 'r', 0x07}});
    EXPECT_TRUE(HasNote(piece.notes, "goes past the end of the image"));
}

TEST(XBinReaderTest, BrokenFiles) {
    const auto header = [](uint16_t width, uint16_t height, uint8_t glyphHeight, uint8_t flags) {
        return Joined({Of("XBIN\x1A"), Word(width), Word(height), {glyphHeight, flags}});
    };
    struct ErrorCase {
        const char* name;
        Bytes file;
        const char* message;
    };
    const ErrorCase cases[] = {
        {"no signature", Of("XBIN!"), "does not begin with XBIN"},
        {"a header cut short", Of("XBIN\x1A\x50"), "ends inside its header"},
        {"no image", header(0, 5, 16, 0), "holds no image"},
        {"wider than a piece", header(2000, 1, 16, 0), "a width of 2000 columns is out of range"},
        {"taller than a piece", header(80, 9000, 16, 0), "a height of 9000 rows is out of range"},
        {"a palette cut short", Joined({header(1, 1, 16, 0x01), Bytes(20)}), "ends inside its palette"},
        {"a font cut short", Joined({header(1, 1, 16, 0x02), Bytes(100)}), "ends inside its font"},
        {"glyphs of no rows", header(1, 1, 0, 0x02), "1 to 32"},
        {"glyphs of 33 rows", header(1, 1, 33, 0x02), "1 to 32"},
        {"512 characters without a font", header(1, 1, 16, 0x10), "512 characters but holds no font"},
        {"raw cells cut short", Joined({header(4, 1, 16, 0), Bytes(5)}), "ends after 2 of its 4 cells"},
        {"compressed data too short to be there", Joined({header(80, 100, 16, 0x04), Bytes(10)}), "too short"},
        {"compressed data ends in a run", Joined({header(3, 1, 16, 0x04), {0x02, 'a', 7}}), "ends after 1 of its 3"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectError(c.file, Format::XBin, c.message);
    }
}

TEST(XBinReaderTest, ItsWidthIsItsOwn) {
    const Piece piece = ReadPiece(PlainXBin(), Format::XBin, art_checks::WidthOption(40));
    EXPECT_EQ(piece.cells.Width(), 80);
    EXPECT_TRUE(HasNote(piece.notes, "the width is the XBin file's own"));
}

// ADF and IDF pieces carry a font and palette; the editor pieces' palettes give
// the sixteen attribute colours the adapter's own (ADF's from the 64 entries of
// the EGA's palette).
TEST(FontAndPaletteReaderTest, ArtworxAndIceDraw) {
    const Bytes font = CodeFont(16);
    const std::vector<display::Cell> pattern =
        ReadPiece(PatternCells(80, 25, true), Format::Binary, art_checks::WidthOption(80)).cells.Cells();
    const struct {
        Format format;
        Bytes file;
    } cases[] = {{Format::Artworx, ArtworxScreen(font)}, {Format::IceDraw, IceDrawScreen(font)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatName(c.format));
        const Piece piece = ReadPiece(c.file, c.format);
        EXPECT_EQ(piece.cells.Width(), 80);
        EXPECT_EQ(piece.cells.Height(), 25);
        EXPECT_EQ(piece.cells.Cells(), pattern);
        EXPECT_TRUE(piece.iceColors);
        ASSERT_TRUE(piece.font);
        EXPECT_TRUE(std::ranges::equal(piece.font->Rows(), font));
        ASSERT_TRUE(piece.palette);
        for (uint8_t index = 0; index < 16; ++index) {
            SCOPED_TRACE(int{index});
            EXPECT_EQ(display::RgbOf((*piece.palette)[index]), display::PaletteColor(index));
        }
        EXPECT_TRUE(piece.notes.empty());
    }
}

TEST(ArtworxReaderTest, BrokenFiles) {
    ExpectError({}, Format::Artworx, "ends inside its header");
    ExpectError({2}, Format::Artworx, "its version byte is 2");
    ExpectError(Joined({{1}, Bytes(192)}), Format::Artworx, "ends inside its font");
}

TEST(IceDrawReaderTest, ARunCutShortAndBrokenFiles) {
    const Bytes trailer = Joined({CodeFont(16), PaletteBytes(kAdapterDac)});
    const Bytes header = Joined({Of("\x04"
                                    "1.4"),
                                 Word(0), Word(0), Word(3), Word(0)});
    const Piece cut = ReadPiece(Joined({header, {'a', 0x07, 1, 0, 5}, trailer}), Format::IceDraw);
    ExpectCells(cut.cells, 4, 1, {{0, 0, 'a', 0x07}});
    EXPECT_TRUE(HasNote(cut.notes, "inside a cell or a run"));

    ExpectError(Joined({Of("\x04"
                           "1.5"),
                        Bytes(5000)}),
                Format::IceDraw, "does not begin with 04h");
    ExpectError(Joined({header, Bytes(100)}), Format::IceDraw, "before its header, font and palette");
}

TEST(TundraReaderTest, CommandsAndColours) {
    const Bytes file = Joined({Of("\x18TUNDRA24"),
                               {6, 'a'},
                               BigDword(0xFFFF55),
                               BigDword(0x0000AA),
                               Of("b"),
                               {2, 'c'},
                               BigDword(0xAA0000),
                               {4, 'd'},
                               BigDword(0x00AA00),
                               {1},
                               BigDword(2),
                               BigDword(5),
                               Of("\r\x1A")});
    const Piece piece = ReadPiece(file, Format::Tundra);
    ExpectCells(piece.cells, 80, 3,
                {{0, 0, 'a', 0x1E},
                 {0, 1, 'b', 0x1E},
                 {0, 2, 'c', 0x14},
                 {0, 3, 'd', 0x24},
                 {2, 5, '\r', 0x24},
                 {2, 6, 0x1A, 0x24}});
    EXPECT_TRUE(piece.iceColors);
    EXPECT_TRUE(piece.notes.empty());
}

// Colours of its own, exactly (as 6-bit DAC levels): the background takes the
// first number free, the foreground the next; the blank cells' black keeps its
// number. CR and LF are characters.
TEST(TundraReaderTest, ColoursOfItsOwnAndCutCommands) {
    const Bytes file = Joined({Of("\x18TUNDRA24"), {6, 'x'}, BigDword(0xF06060), BigDword(0x102030), Of("\r\n"),
                               {6, 'y', 0, 0}});
    const Piece piece = ReadPiece(file, Format::Tundra);
    ExpectCells(piece.cells, 80, 1, {{0, 0, 'x', 0x12}, {0, 1, '\r', 0x12}, {0, 2, '\n', 0x12}});
    ASSERT_TRUE(piece.palette);
    EXPECT_EQ((*piece.palette)[0], (platform::DacColor{0, 0, 0}));
    EXPECT_EQ((*piece.palette)[1], (platform::DacColor{4, 8, 12}));
    EXPECT_EQ((*piece.palette)[2], (platform::DacColor{59, 24, 24}));
    EXPECT_EQ((*piece.palette)[7], (platform::DacColor{42, 42, 42}));
    EXPECT_TRUE(HasNote(piece.notes, "ends inside a command"));
    EXPECT_EQ(piece.notes.size(), 1u);
    ExpectError(Of("\x18TUNDRA25"), Format::Tundra, "does not begin with 18h and TUNDRA24");
}

}  // namespace
}  // namespace art
