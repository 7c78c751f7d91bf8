#include "art/writers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "art/formats.h"
#include "art/readers.h"
#include "cell_checks.h"
#include "editor_pieces.h"
#include "pieces.h"

namespace art {
namespace {

using art_checks::HasNote;
using namespace art_pieces;

// The bytes of a written file before its SAUCE record.
std::string ContentOf(const WrittenFile& file) {
    const SauceSplit split = SplitSauce(file.bytes);
    return {split.content.begin(), split.content.end()};
}

Piece PieceOf(int width, std::vector<std::vector<display::Cell>> rows) {
    Piece piece;
    piece.cells = CellGrid(width, static_cast<int>(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            piece.cells.At(static_cast<int>(row), static_cast<int>(column)) = rows[row][column];
        }
    }
    return piece;
}

std::vector<display::Cell> Text(std::string_view text, uint8_t attribute = 0x07) {
    std::vector<display::Cell> cells;
    for (const char character : text) cells.push_back({static_cast<uint8_t>(character), attribute});
    return cells;
}

std::vector<display::Cell> Join(std::initializer_list<std::vector<display::Cell>> parts) {
    std::vector<display::Cell> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(AnsiWriterTest, TheShortestEscapes) {
    struct WriteCase {
        const char* name;
        Piece piece;
        std::string content;
    };
    const display::Cell blank{};
    const WriteCase cases[] = {
        {"plain text as it is", PieceOf(80, {Text("ab")}), "ab"},
        {"bold on", PieceOf(80, {Join({Text("a"), Text("b", 0x0F)})}), "a\x1B[1mb"},
        {"bold off takes a reset", PieceOf(80, {Join({Text("a", 0x0F), Text("b")})}), "\x1B[1ma\x1B[0mb"},
        {"a colour alone", PieceOf(80, {Join({Text("a", 0x0F), Text("b", 0x0E)})}), "\x1B[1ma\x1B[33mb"},
        {"a reset when that is shorter", PieceOf(80, {Join({Text("a", 0x9C), Text("b", 0x1F)})}),
         "\x1B[1;5;31;44ma\x1B[0;1;44mb"},
        {"a run of blanks skipped", PieceOf(80, {Join({Text("a"), std::vector<display::Cell>(10, blank), Text("b")})}),
         "a\x1B[10Cb"},
        {"a short run of blanks written",
         PieceOf(80, {Join({Text("a"), std::vector<display::Cell>(3, blank), Text("b")})}), "a   b"},
        {"blanks skipped rather than a change to 07h",
         PieceOf(80, {Join({Text("a", 0x1F), Text(" "), Text("b", 0x1F)})}), "\x1B[1;44ma\x1B[Cb"},
        {"trailing blanks left out", PieceOf(80, {Join({Text("a"), std::vector<display::Cell>(20, blank)})}), "a"},
        {"blank rows as LFs", PieceOf(80, {Text("a"), {}, {}, Text("b")}), "a\r\n\n\nb"},
        {"a full row wraps by itself", PieceOf(2, {Text("ab"), Text("cd")}), "abcd"},
        {"a last row of blanks gets one blank", PieceOf(80, {Text("a"), {}}), "a\r\n "},
        {"a piece of blanks starts with LFs", PieceOf(80, {{}, {}, Text("x", 0x0F)}), "\n\n\x1B[1mx"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WrittenFile file = WriteAnsi(c.piece);
        EXPECT_EQ(ContentOf(file), c.content);
        EXPECT_TRUE(file.notes.empty());
        EXPECT_EQ(ReadPiece(file.bytes, Format::Ansi).cells, c.piece.cells);
    }
}

TEST(AnsiWriterTest, ItsSauceRecord) {
    Piece piece = ReadPiece(IceColorsAnsi(), Format::Ansi);
    piece.sauce->comments = {"kept"};
    piece.fontName = "IBM VGA50";
    const WrittenFile file = WriteAnsi(piece);
    const SauceSplit split = SplitSauce(file.bytes);
    ASSERT_TRUE(split.sauce);
    EXPECT_EQ(split.sauce->title, "Test piece");
    EXPECT_EQ(split.sauce->comments, std::vector<std::string>{"kept"});
    EXPECT_EQ(split.sauce->dataType, sauce::kCharacter);
    EXPECT_EQ(split.sauce->fileType, sauce::kAnsi);
    EXPECT_EQ(split.sauce->typeInfo, (std::array<uint16_t, 4>{80, 25, 0, 0}));
    EXPECT_TRUE(split.sauce->IceColors());
    EXPECT_EQ(split.sauce->fontName, "IBM VGA50");
    EXPECT_EQ(split.sauce->fileSize, split.content.size());
}

TEST(AnsiWriterTest, TheAdaptersFontWhereThePieceNamesNone) {
    // UTF-8 would be found in these bytes but for the font's name.
    const WrittenFile file = WriteAnsi(PieceOf(80, {Text("\xCB\x8D")}));
    const SauceSplit split = SplitSauce(file.bytes);
    ASSERT_TRUE(split.sauce);
    EXPECT_EQ(split.sauce->fontName, "IBM VGA");
    EXPECT_EQ(ReadPiece(file.bytes, Format::Ansi).cells.At(0, 0).character, 0xCB);
}

TEST(AnsiWriterTest, WhatANSICannotCarry) {
    const Piece piece = PieceOf(80, {Text("a\tb\nc\rd\x1A"
                                          "e\x1B"
                                          "f",
                                          0x1E)});
    const WrittenFile file = WriteAnsi(piece);
    EXPECT_TRUE(HasNote(file.notes, "5 cells hold characters that ANSI cannot carry"));
    const Piece back = ReadPiece(file.bytes, Format::Ansi);
    EXPECT_EQ(back.cells.At(0, 1), (display::Cell{' ', 0x1E}));
    EXPECT_EQ(back.cells.At(0, 10), (display::Cell{'f', 0x1E}));
}

// Every editor piece written as ANSI reads back as the same cells, whatever its
// format.
TEST(BinaryWriterTest, CellsAndRecord) {
    Piece piece = PieceOf(3, {Text("abc", 0x1F), Text("d", 0x9E)});
    piece.iceColors = true;
    const WrittenFile file = WriteBinary(piece);
    EXPECT_TRUE(HasNote(file.notes, "odd width"));
    EXPECT_EQ(ContentOf(file), std::string("a\x1F"
                                           "b\x1F"
                                           "c\x1F"
                                           " \x07"
                                           "d\x9E"
                                           " \x07"
                                           " \x07"
                                           " \x07",
                                           16));
    const Piece back = ReadPiece(file.bytes, Format::Binary);
    EXPECT_EQ(back.cells.Width(), 4);
    EXPECT_EQ(back.cells.At(1, 0), (display::Cell{'d', 0x9E}));
    EXPECT_TRUE(back.iceColors);
    ASSERT_TRUE(back.sauce);
    EXPECT_EQ(back.sauce->dataType, sauce::kBinaryText);
    EXPECT_EQ(back.sauce->fileType, 2);

    const Piece screen = ReadPiece(ScreenBinary(), Format::Binary);
    EXPECT_EQ(ReadPiece(WriteBinary(screen).bytes, Format::Binary).cells, screen.cells);
    EXPECT_THROW((void)WriteBinary(PieceOf(512, {Text("x")})), ArtError);
}

// XBin's compression keeps each run to its row and takes a run where it is
// shorter than the pairs.
TEST(XBinWriterTest, CompressedRowByRow) {
    const std::vector<display::Cell> first = Join({Text("aa", 0x1F), Text("bcd", 0x2E), Text("e", 0x07)});
    const std::vector<display::Cell> second = Join(
        {Text("x", 0x01), Text("x", 0x02), Text("x", 0x03), Text("yz", 0x07), Text(" ", 0x07)});
    const Piece piece = PieceOf(6, {first, second});
    const WrittenFile file = WriteXBin(piece);
    EXPECT_TRUE(file.notes.empty());
    const std::string content = ContentOf(file);
    ASSERT_GE(content.size(), 11u);
    EXPECT_EQ(content.substr(0, 11), std::string("XBIN\x1A\x06\x00\x02\x00\x10\x04", 11));
    // The pair twice; one attribute, three characters; a pair as it is; one
    // character, three attributes; one attribute again.
    const std::string runs[] = {"\xC1\x61\x1F", "\x82\x2E\x62\x63\x64", std::string("\x00\x65\x07", 3),
                                "\x42\x78\x01\x02\x03", "\x82\x07\x79\x7A\x20"};
    EXPECT_EQ(content.substr(11), runs[0] + runs[1] + runs[2] + runs[3] + runs[4]);
    const Piece back = ReadPiece(file.bytes, Format::XBin);
    EXPECT_EQ(back.cells, piece.cells);
    ASSERT_TRUE(back.sauce);
    EXPECT_EQ(back.sauce->dataType, sauce::kXBin);
}

// Every reader's pieces written as ANSI and as XBin and read back: the same cells
// and iCE colours, and from XBin the same palette and font.
TEST(WritersTest, RoundTrips) {
    DacPalette greys{};
    for (std::size_t index = 0; index < greys.size(); ++index) {
        const auto level = static_cast<uint8_t>(index * 4 + 3);
        greys[index] = {level, level, level};
    }
    XBinParts fiveTwelve(80, 25, PatternCells(80, 25, true));
    fiveTwelve.palette = &greys;
    const Bytes font = CodeFont(8, 512);
    fiveTwelve.font = font;
    fiveTwelve.glyphHeight = 8;
    fiveTwelve.nonBlink = true;
    struct RoundTripCase {
        const char* name;
        Bytes file;
        Format format;
    };
    const RoundTripCase cases[] = {
        {"framed screen", FramedScreenAnsi(), Format::Ansi},
        {"iCE colours", IceColorsAnsi(), Format::Ansi},
        {"taller than a screen", TallAnsi(), Format::Ansi},
        {"wider than a screen", WideAnsi(), Format::Ansi},
        {"narrower", NarrowAnsi(), Format::Ansi},
        {"ANSI of 24-bit colours", Of("\x1B[38;2;10;200;30;48;2;90;0;90mab\x1B[1;250;250;0tc"), Format::Ansi},
        {"BIN", ScreenBinary(), Format::Binary},
        {"wide BIN", WideBinary(), Format::Binary},
        {"compressed XBin with a palette", PaletteXBin(), Format::XBin},
        {"XBin with 16 greys and a font of 512 glyphs 8 rows high", XBinFile(fiveTwelve), Format::XBin},
        {"XBin in blink mode", PlainXBin(), Format::XBin},
        {"ADF", ArtworxScreen(CodeFont(16)), Format::Artworx},
        {"IDF", IceDrawScreen(CodeFont(16)), Format::IceDraw},
        {"PCBoard", PcBoardScreen(), Format::PcBoard},
        {"TundraDraw", TundraScreen(), Format::Tundra},
        {"text", NfoText(), Format::Text},
    };
    const struct {
        Format format;
        WrittenFile (*write)(const Piece&);
        bool keepsPaletteAndFont;
    } writers[] = {{Format::Ansi, WriteAnsi, false}, {Format::XBin, WriteXBin, true}};
    for (const RoundTripCase& c : cases) {
        const Piece piece = ReadPiece(c.file, c.format);
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(c.name) + " as " + FormatName(writer.format));
            const WrittenFile file = writer.write(piece);
            EXPECT_TRUE(file.notes.empty());
            const Piece back = ReadPiece(file.bytes, writer.format);
            EXPECT_EQ(back.cells, piece.cells);
            EXPECT_EQ(back.iceColors, piece.iceColors);
            if (!writer.keepsPaletteAndFont) continue;
            EXPECT_EQ(back.palette, piece.palette);
            EXPECT_EQ(back.font, piece.font);
            EXPECT_TRUE(back.notes.empty());
        }
    }
    const WrittenFile empty = WriteXBin(Piece{});
    EXPECT_TRUE(HasNote(empty.notes, "no rows"));
    EXPECT_EQ(ReadPiece(empty.bytes, Format::XBin).cells, CellGrid(80, 1));
}

TEST(TerminalTextTest, ColoursAndGlyphs) {
    struct TerminalCase {
        const char* name;
        Piece piece;
        bool iceColors;
        uint8_t mode;
        std::string text;
    };
    const TerminalCase cases[] = {
        {"grey on black, then bright", PieceOf(80, {Join({Text("a"), Text("b", 0x0E)})}), false, 3,
         "\x1B[37;40ma\x1B[93mb\x1B[0m\n"},
        {"glyphs in UTF-8", PieceOf(80, {Text("\xC9\xB0\x01")}), false, 3,
         "\x1B[37;40m\xE2\x95\x94\xE2\x96\x91\xE2\x98\xBA\x1B[0m\n"},
        {"bit 7 blinks", PieceOf(80, {Join({Text("a", 0x9F), Text("b", 0x1F)})}), false, 3,
         "\x1B[97;44;5ma\x1B[25mb\x1B[0m\n"},
        {"bit 7 with iCE colours", PieceOf(80, {Join({Text("a", 0x9F), Text("b", 0x1F)})}), true, 3,
         "\x1B[97;104ma\x1B[44mb\x1B[0m\n"},
        {"blank rows and trailing blanks", PieceOf(80, {{}, Join({Text("x"), Text("   ")})}), false, 3,
         "\x1B[0m\n\x1B[37;40mx\x1B[0m\n"},
        // The monochrome adapter's looks: no colour but black, light grey and white.
        {"mode 7: colours are grey on black, or white", PieceOf(80, {Join({Text("a", 0x1E), Text("b", 0x42)})}),
         false, 7, "\x1B[97;40ma\x1B[37mb\x1B[0m\n"},
        {"mode 7: one look, one sequence", PieceOf(80, {Join({Text("a", 0x47), Text("b", 0x27)})}), false, 7,
         "\x1B[37;40mab\x1B[0m\n"},
        {"mode 7: reverse, underline, blink", PieceOf(80, {Join({Text("a", 0x70), Text("b", 0x09), Text("c", 0xF8)})}),
         false, 7, "\x1B[30;47ma\x1B[97;40;4mb\x1B[47;5;24mc\x1B[0m\n"},
        {"mode 7: reverse on white with iCE colours", PieceOf(80, {Text("a", 0xF0)}), true, 7,
         "\x1B[30;107ma\x1B[0m\n"},
        {"mode 7: an invisible cell is a blank", PieceOf(80, {Join({Text("a", 0x08), Text("b", 0x07)})}), false, 7,
         "\x1B[30;40m \x1B[37mb\x1B[0m\n"},
    };
    for (TerminalCase c : cases) {
        SCOPED_TRACE(c.name);
        c.piece.iceColors = c.iceColors;
        EXPECT_EQ(WriteTerminalText(c.piece, c.mode), c.text);
    }
}

}  // namespace
}  // namespace art
