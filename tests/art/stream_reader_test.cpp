// ANSI, PCBoard and plain text, through ReadPiece.

#include <gtest/gtest.h>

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
using art_checks::Concat;
using art_checks::EncodingOption;
using art_checks::ExpectCells;
using art_checks::HasNote;
using art_checks::IceColorsOption;
using art_checks::TextAt;
using art_checks::WidthOption;

const std::string kEsc = "\x1B[";

struct StreamCase {
    const char* name;
    Format format;
    std::string input;
    int width;
    int height;
    std::vector<CellAt> cells;
    const char* note = nullptr;  // a part of a note the piece must have
    ReadOptions options = {};
    bool iceColors = false;
    // The piece's own colours that the case is about, by their numbers; none:
    // the piece has no palette.
    std::vector<std::pair<int, platform::DacColor>> palette = {};
};

void Check(const StreamCase& c) {
    SCOPED_TRACE(c.name);
    const Piece piece = ReadPiece(art_checks::BytesOf(c.input), c.format, c.options);
    ExpectCells(piece.cells, c.width, c.height, c.cells);
    EXPECT_EQ(piece.iceColors, c.iceColors);
    EXPECT_EQ(piece.palette.has_value(), !c.palette.empty());
    for (const auto& [number, color] : c.palette) {
        if (!piece.palette) break;
        const platform::DacColor got = (*piece.palette)[static_cast<std::size_t>(number)];
        EXPECT_EQ(got, color) << "colour " << number << " is " << int{got.red} << "," << int{got.green} << ","
                              << int{got.blue};
    }
    if (c.note) {
        EXPECT_TRUE(HasNote(piece.notes, c.note)) << "no note with \"" << c.note << "\"";
    } else {
        EXPECT_TRUE(piece.notes.empty()) << piece.notes.front();
    }
}

TEST(StreamReaderTest, TextAndItsControls) {
    const StreamCase cases[] = {
        {"a character in the last column wraps at once", Format::Ansi, std::string(80, 'x') + "y", 80, 2,
         Concat({TextAt(0, 0, std::string(80, 'x')), TextAt(1, 0, "y")})},
        {"CR LF starts the next row", Format::Ansi, "ab\r\ncd", 80, 2,
         Concat({TextAt(0, 0, "ab"), TextAt(1, 0, "cd")})},
        {"LF alone does too", Format::Ansi, "ab\ncd", 80, 2, Concat({TextAt(0, 0, "ab"), TextAt(1, 0, "cd")})},
        {"CR alone goes back over the row", Format::Ansi, "abc\rX", 80, 1, TextAt(0, 0, "Xbc")},
        {"a full row and CR LF leave a row blank", Format::Ansi, std::string(80, 'x') + "\r\ny", 80, 3,
         Concat({TextAt(0, 0, std::string(80, 'x')), TextAt(2, 0, "y")})},
        {"TAB goes to the next multiple of 8", Format::Ansi, "a\tb\tc", 80, 1,
         Concat({TextAt(0, 0, "a"), TextAt(0, 8, "b"), TextAt(0, 16, "c")})},
        {"TAB stops at the last column", Format::Ansi, std::string(77, ' ') + "\tz", 80, 1,
         Concat({TextAt(0, 0, std::string(77, ' ')), TextAt(0, 79, "z")})},
        {"1Ah ends the piece", Format::Ansi,
         "ab\x1A"
         "cd",
         80, 1, TextAt(0, 0, "ab")},
        {"other control codes are characters", Format::Ansi, "\x01\x07\x08\x1F", 80, 1,
         TextAt(0, 0, "\x01\x07\x08\x1F")},
        {"nothing: no rows", Format::Ansi, "", 80, 0, {}},
        {"an ESC without [ shows nothing", Format::Ansi,
         "a\x1B"
         "b",
         80, 1, TextAt(0, 0, "ab")},
        {"the width of the options", Format::Ansi, "abcde", 2, 3,
         Concat({TextAt(0, 0, "ab"), TextAt(1, 0, "cd"), TextAt(2, 0, "e")}), nullptr, WidthOption(2)},
    };
    for (const StreamCase& c : cases) Check(c);
}

TEST(StreamReaderTest, SelectGraphicRendition) {
    const StreamCase cases[] = {
        {"bold is a bright foreground", Format::Ansi, kEsc + "1;31mX", 80, 1, {{0, 0, 'X', 0x0C}}},
        {"blink is bit 7", Format::Ansi, kEsc + "5;34;44mX", 80, 1, {{0, 0, 'X', 0x91}}},
        {"SGR colours in the adapter's order",
         Format::Ansi,
         kEsc + "30;41mA" + kEsc + "32;43mB" + kEsc + "33;46mC" + kEsc + "36;47mD",
         80,
         1,
         {{0, 0, 'A', 0x40}, {0, 1, 'B', 0x62}, {0, 2, 'C', 0x36}, {0, 3, 'D', 0x73}}},
        {"reverse swaps the colours; bold stays on the foreground",
         Format::Ansi,
         kEsc + "1;7;31;44mX",
         80,
         1,
         {{0, 0, 'X', 0x49}}},
        {"reverse with blink keeps blink on the background",
         Format::Ansi,
         kEsc + "5;7;32mX",
         80,
         1,
         {{0, 0, 'X', 0xA0}}},
        {"concealed shows the background", Format::Ansi, kEsc + "8;33;42mX", 80, 1, {{0, 0, 'X', 0x22}}},
        {"0 resets", Format::Ansi, kEsc + "1;5;31;44m" + kEsc + "0mX", 80, 1, {{0, 0, 'X', 0x07}}},
        {"no parameter resets", Format::Ansi, kEsc + "1;31m" + kEsc + "mX", 80, 1, {{0, 0, 'X', 0x07}}},
        {"an empty parameter is 0", Format::Ansi, kEsc + "1;31m" + kEsc + ";34mX", 80, 1, {{0, 0, 'X', 0x01}}},
        {"22, 25, 27 and 28 end their renditions",
         Format::Ansi,
         kEsc + "1;5;7;8;31;44m" + kEsc + "22;25;27;28mX",
         80,
         1,
         {{0, 0, 'X', 0x14}}},
        {"39 and 49 are the default colours",
         Format::Ansi,
         kEsc + "31;44m" + kEsc + "39;49mX",
         80,
         1,
         {{0, 0, 'X', 0x07}}},
        {"90-97 are bright foregrounds",
         Format::Ansi,
         kEsc + "91mX" + kEsc + "22mY",
         80,
         1,
         {{0, 0, 'X', 0x0C}, {0, 1, 'Y', 0x0C}}},
        {"underline and italics change nothing", Format::Ansi, kEsc + "3;4mX", 80, 1, {{0, 0, 'X', 0x07}}},
        {"parameters past the sixteenth are left out",
         Format::Ansi,
         kEsc + "1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31mX",
         80,
         1,
         {{0, 0, 'X', 0x0F}}},
    };
    for (const StreamCase& c : cases) Check(c);
}

TEST(StreamReaderTest, ColoursBeyondSixteen) {
    const StreamCase cases[] = {
        // An exact colour is the colour given, which bold and blink leave as it is.
        {"38;5 below 16 is the adapter's colour, bold or not", Format::Ansi,
         kEsc + "1;38;5;1mX" + kEsc + "38;5;9mY" + kEsc + "5;48;5;4mZ", 80, 1,
         {{0, 0, 'X', 0x04}, {0, 1, 'Y', 0x0C}, {0, 2, 'Z', 0x1C}}},
        {"38;5 of the cube exactly", Format::Ansi, kEsc + "38;5;196mX", 80, 1, {{0, 0, 'X', 0x01}}, nullptr, {},
         false, {{1, {63, 0, 0}}}},
        // The blanks after X keep black and grey; the background takes the first
        // number free, the foreground the next.
        {"38;2 and 48;2 exactly", Format::Ansi, kEsc + "38;2;255;128;0;48;2;16;32;48mX", 80, 1,
         {{0, 0, 'X', 0x12}}, nullptr, {}, false, {{0, {0, 0, 0}}, {1, {4, 8, 12}}, {2, {63, 32, 0}}}},
        {"an exact colour that is the adapter's takes its number, and bold after it leaves it", Format::Ansi,
         kEsc + "38;2;0;0;170;1mX", 80, 1, {{0, 0, 'X', 0x01}}},
        {"38 cut short ends the sequence", Format::Ansi, kEsc + "31;38;2;1mX", 80, 1, {{0, 0, 'X', 0x04}}},
        {"PabloDraw's colours of the adapter's own", Format::Ansi, kEsc + "1;255;85;255t" + kEsc + "0;0;170;170tX",
         80, 1, {{0, 0, 'X', 0x3D}}},
        {"PabloDraw's foreground after bold is the colour given; SGR's is bright", Format::Ansi,
         kEsc + "1m" + kEsc + "1;170;0;0tX" + kEsc + "31mY", 80, 1, {{0, 0, 'X', 0x04}, {0, 1, 'Y', 0x0C}}},
        {"PabloDraw's colours of their own", Format::Ansi, kEsc + "0;10;20;30t" + kEsc + "1;200;100;50tX", 80, 1,
         {{0, 0, 'X', 0x12}}, nullptr, {}, false, {{1, {2, 5, 7}}, {2, {49, 25, 12}}}},
        {"a background of its own from 8 up makes iCE colours", Format::Ansi,
         kEsc + "30mA" + kEsc + "31mB" + kEsc + "32mC" + kEsc + "33mD" + kEsc + "34mE" + kEsc + "35mF" + kEsc +
             "36mG" + kEsc + "37m" + kEsc + "48;2;4;8;12mH",
         80, 1,
         {{0, 0, 'A', 0x00}, {0, 1, 'B', 0x04}, {0, 2, 'C', 0x02}, {0, 3, 'D', 0x06}, {0, 4, 'E', 0x01},
          {0, 5, 'F', 0x05}, {0, 6, 'G', 0x03}, {0, 7, 'H', 0x87}},
         "bright backgrounds", {}, true, {{8, {1, 2, 3}}}},
        {"a bright background makes iCE colours",
         Format::Ansi,
         kEsc + "104mX",
         80,
         1,
         {{0, 0, 'X', 0x97}},
         "bright backgrounds",
         {},
         true},
        {"a bright 48;2 background too",
         Format::Ansi,
         kEsc + "48;2;255;255;255mX",
         80,
         1,
         {{0, 0, 'X', 0xF7}},
         "bright backgrounds",
         {},
         true},
        {"no iCE colours when the options say so",
         Format::Ansi,
         kEsc + "104mX",
         80,
         1,
         {{0, 0, 'X', 0x97}},
         nullptr,
         IceColorsOption(false)},
        {"ESC[?33h turns iCE colours on", Format::Ansi, kEsc + "?33h" + kEsc + "5;41mX", 80, 1, {{0, 0, 'X', 0xC7}},
         nullptr, {}, true},
        {"ESC[?33h or not as the options say", Format::Ansi, kEsc + "?33hX", 80, 1, {{0, 0, 'X', 0x07}}, nullptr,
         IceColorsOption(false)},
        {"another private mode is passed over", Format::Ansi, kEsc + "?7hX", 80, 1, {{0, 0, 'X', 0x07}},
         "passed over 1 escape sequences"},
    };
    for (const StreamCase& c : cases) Check(c);
}

// Eighteen colours: black behind every cell, sixteen reds of their own twice each
// and a seventeenth once. Black and the first fifteen reds are kept; the last two
// are shown as the nearest kept, the fifteenth.
TEST(StreamReaderTest, MoreThanSixteenColoursKeepTheMostUsed) {
    std::string input;
    const auto red = [](int level) { return "38;2;" + std::to_string(level * 255 / 63) + ";0;0"; };
    for (int shade = 0; shade < 16; ++shade) input += kEsc + red(shade * 3 + 1) + "mxx";
    input += kEsc + "38;2;190;4;0mz";  // (47,1,0)
    const Piece piece = ReadPiece(art_checks::BytesOf(input), Format::Ansi, WidthOption(33));
    ASSERT_TRUE(piece.palette);
    EXPECT_EQ((*piece.palette)[0], (platform::DacColor{0, 0, 0}));
    for (int shade = 0; shade < 15; ++shade) {
        SCOPED_TRACE(shade);
        EXPECT_EQ((*piece.palette)[static_cast<std::size_t>(shade + 1)],
                  (platform::DacColor{static_cast<uint8_t>(shade * 3 + 1), 0, 0}));
        EXPECT_EQ(piece.cells.At(0, 2 * shade).attribute, shade + 1);
    }
    EXPECT_EQ(piece.cells.At(0, 30).attribute, 15) << "the sixteenth red as the fifteenth";
    EXPECT_EQ(piece.cells.At(0, 32).attribute, 15) << "the seventeenth likewise";
    ASSERT_EQ(piece.notes.size(), 1u);
    EXPECT_EQ(piece.notes[0], "it has 18 colours: the 16 most used are shown exactly and the other 2 as the nearest of them");
}

TEST(StreamReaderTest, CursorAndErasing) {
    const StreamCase cases[] = {
        {"CUP from 1", Format::Ansi, kEsc + "3;5HX", 80, 3, {{2, 4, 'X', 0x07}}},
        {"HVP and CUP's defaults", Format::Ansi, "abc" + kEsc + "2;2fX" + kEsc + "HY", 80, 2,
         Concat({TextAt(0, 0, "Ybc"), TextAt(1, 1, "X")})},
        {"CUP holds the column to the canvas", Format::Ansi, kEsc + "1;200HX", 80, 1, {{0, 79, 'X', 0x07}}},
        {"CUU stops at the top, CUB at the left", Format::Ansi, "ab" + kEsc + "9A" + kEsc + "9DX", 80, 1,
         TextAt(0, 0, "Xb")},
        {"CUF stops at the right edge", Format::Ansi, kEsc + "100CX", 80, 1, {{0, 79, 'X', 0x07}}},
        {"CUD goes down past the screen", Format::Ansi, kEsc + "30BX", 80, 31, {{30, 0, 'X', 0x07}}},
        {"a count of 0 moves one", Format::Ansi, kEsc + "0CX", 80, 1, {{0, 1, 'X', 0x07}}},
        {"s and u save and restore", Format::Ansi, "a" + kEsc + "s" + kEsc + "5;5Hb" + kEsc + "uc", 80, 5,
         Concat({TextAt(0, 0, "ac"), TextAt(4, 4, "b")})},
        {"ED 2 clears the canvas and goes home", Format::Ansi, "ab\r\ncd" + kEsc + "2JX", 80, 1, TextAt(0, 0, "X")},
        {"ED 0 blanks to the end", Format::Ansi, "abc\r\ndef" + kEsc + "1;2H" + kEsc + "J", 80, 2, TextAt(0, 0, "a")},
        {"ED 1 blanks from the start", Format::Ansi, "abc\r\ndef" + kEsc + "2;2H" + kEsc + "1J", 80, 2,
         TextAt(1, 2, "f")},
        {"EL 0, 1 and 2", Format::Ansi,
         "abcd\r\nefgh\r\nijkl" + kEsc + "1;3H" + kEsc + "K" + kEsc + "2;2H" + kEsc + "1K" + kEsc + "3;1H" + kEsc +
             "2K",
         80, 3, Concat({TextAt(0, 0, "ab"), TextAt(1, 2, "gh")})},
        {"erased cells are blank whatever the colours", Format::Ansi, kEsc + "44mab\r" + kEsc + "K", 80, 1, {}},
    };
    for (const StreamCase& c : cases) Check(c);
}

TEST(StreamReaderTest, EscapesItDoesNotTake) {
    const StreamCase cases[] = {
        {"private and unknown sequences are passed over", Format::Ansi,
         "a" + kEsc + "?25l" + kEsc + "5n" + kEsc + "=7hb", 80, 1, TextAt(0, 0, "ab"),
         "passed over 3 escape sequences this reader does not act on, the first ESC[?25l"},
        {"an unknown erase is passed over", Format::Ansi, "ab" + kEsc + "5J", 80, 1, TextAt(0, 0, "ab"),
         "passed over 1"},
        {"a sequence the file cuts off", Format::Ansi, "ab" + kEsc + "1;3", 80, 1, TextAt(0, 0, "ab"),
         "ends inside an escape sequence"},
        {"a sequence a control code breaks off", Format::Ansi, "a" + kEsc + "1\nb", 80, 2,
         Concat({TextAt(0, 0, "a"), TextAt(1, 0, "b")}), "1 escape sequences broken off"},
        {"a huge count is held", Format::Ansi, kEsc + "99999999999999999999CX", 80, 1, {{0, 79, 'X', 0x07}}},
    };
    for (const StreamCase& c : cases) Check(c);
}

// ANSI music: the cells come out as if the strings were not there.
TEST(StreamReaderTest, MusicStringsShowNothing) {
    const std::string kMusicEnd = "\x0E";
    struct MusicCase {
        StreamCase stream;
        std::vector<std::size_t> notes;  // each music string's notes
        std::vector<std::size_t> ends;   // and where it ends
    };
    const MusicCase cases[] = {
        {{"ESC[M up to 0Eh", Format::Ansi, "a" + kEsc + "MFT120O4L8CDEFGAB" + kMusicEnd + "b", 80, 1,
          TextAt(0, 0, "ab")},
         {7},
         {21}},
        {{"ESC[N too, and ESC[MB", Format::Ansi, kEsc + "NC" + kMusicEnd + kEsc + "MBD" + kMusicEnd + "x", 80, 1,
          TextAt(0, 0, "x")},
         {1, 1},
         {5, 11}},
        {{"in PCBoard's text", Format::PcBoard, "@X1Fa" + kEsc + "MA" + kMusicEnd + "b", 80, 1,
          TextAt(0, 0, "ab", 0x1F)},
         {1},
         {10}},
        {{"line ends and blanks between the commands", Format::Ansi, kEsc + "MC D\r\nE" + kMusicEnd, 80, 0, {}},
         {3},
         {10}},
        {{"a byte that is no music breaks it off", Format::Ansi, "a" + kEsc + "MCDE" + kEsc + "31mb", 80, 1,
          Concat({TextAt(0, 0, "a"), TextAt(0, 1, "b", 0x04)}), "1 music strings broken off"},
         {},
         {}},
        {{"a string the file cuts off", Format::Ansi, "ab" + kEsc + "MCDE", 80, 1, TextAt(0, 0, "ab"),
          "ends inside a music string"},
         {},
         {}},
        {{"commands the play language has not", Format::Ansi, kEsc + "MCXZ" + kMusicEnd, 80, 0, {},
          "passed over 2 commands of music strings"},
         {1},
         {7}},
        {{"ESC[2M is no music", Format::Ansi, "a" + kEsc + "2Mb", 80, 1, TextAt(0, 0, "ab"), "ESC[2M"}, {}, {}},
    };
    for (const MusicCase& c : cases) {
        Check(c.stream);
        const Piece piece = ReadPiece(art_checks::BytesOf(c.stream.input), c.stream.format);
        ASSERT_EQ(piece.music.size(), c.notes.size()) << c.stream.name;
        for (std::size_t index = 0; index < c.notes.size(); ++index) {
            EXPECT_EQ(piece.music[index].music.notes.size(), c.notes[index]) << c.stream.name;
            EXPECT_EQ(piece.music[index].end, c.ends[index]) << c.stream.name;
        }
    }
}

TEST(StreamReaderTest, Utf8) {
    const StreamCase cases[] = {
        {"UTF-8 text is found and shown in CP437", Format::Ansi, "caf\xC3\xA9 \xE2\x96\x91", 80, 1,
         TextAt(0, 0, "caf\x82 \xB0")},
        {"a character CP437 lacks is ?", Format::Ansi, "\xE2\x82\xAC 5", 80, 1, TextAt(0, 0, "? 5"),
         "1 characters that CP437 lacks"},
        {"bytes that are no UTF-8 are CP437", Format::Ansi, "\xC9\xCD\xBB", 80, 1, TextAt(0, 0, "\xC9\xCD\xBB")},
        {"CP437 when the options say so", Format::Ansi, "\xC3\xA9", 80, 1, TextAt(0, 0, "\xC3\xA9"), nullptr,
         EncodingOption(TextEncoding::Cp437)},
        {"UTF-8 when the options say so, broken bytes as ?", Format::Ansi, "a\xFF\xC3z", 80, 1, TextAt(0, 0, "a??z"),
         "2 bytes that are not UTF-8", EncodingOption(TextEncoding::Utf8)},
        {"modern colours in UTF-8",
         Format::Ansi,
         kEsc + "38;5;208m\xE2\x96\x88" + kEsc + "0m",
         80,
         1,
         {{0, 0, 0xDB, 0x01}},
         nullptr,
         {},
         false,
         {{1, {63, 33, 0}}}},
    };
    for (const StreamCase& c : cases) Check(c);
}

TEST(StreamReaderTest, PcBoardAndPlainText) {
    const StreamCase cases[] = {
        {"@X sets background and foreground",
         Format::PcBoard,
         "@X1Fa@X8eb",
         80,
         1,
         {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x8E}}},
        {"@X00 saves and @XFF restores",
         Format::PcBoard,
         "@X4Ea@X00@X07b@XFFc",
         80,
         1,
         {{0, 0, 'a', 0x4E}, {0, 1, 'b', 0x07}, {0, 2, 'c', 0x4E}}},
        {"@CLS@ clears the canvas", Format::PcBoard, "ab\r\ncd@CLS@x", 80, 1, TextAt(0, 0, "x")},
        {"@POS:n@ goes to column n", Format::PcBoard, "a@POS:10@b", 80, 1,
         Concat({TextAt(0, 0, "a"), TextAt(0, 9, "b")})},
        {"other @ text is text", Format::PcBoard, "@Xzz@USER@", 80, 1, TextAt(0, 0, "@Xzz@USER@")},
        {"ANSI escapes work in PCBoard",
         Format::PcBoard,
         "@X1Fa" + kEsc + "31mb",
         80,
         1,
         {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x14}}},
        {"@X is text in ANSI", Format::Ansi, "@X1Fa", 80, 1, TextAt(0, 0, "@X1Fa")},
        {"plain text has no escapes", Format::Text, kEsc + "31mA\r\nB", 80, 2,
         Concat({TextAt(0, 0, "\x1B[31mA"), TextAt(1, 0, "B")})},
    };
    for (const StreamCase& c : cases) Check(c);
}

// Ctrl-A and the character after it, which a hexadecimal escape would swallow.
std::string CtrlA(char code) { return std::string("\x01") + code; }

TEST(StreamReaderTest, AvatarCodes) {
    using namespace std::string_literals;
    const StreamCase cases[] = {
        {"^V^A sets the attribute, whose bit 7 is not blink",
         Format::Avatar,
         "\x16\x01\x1F"
         "a\x16\x01\x9E"
         "b",
         80,
         1,
         {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x1E}}},
        {"^V^B blinks until the next ^V^A",
         Format::Avatar,
         "\x16\x01\x1F\x16\x02x\x16\x01\x1Fy",
         80,
         1,
         {{0, 0, 'x', 0x9F}, {0, 1, 'y', 0x1F}}},
        {"^Y repeats a character", Format::Avatar, "\x19\xDB\x05", 80, 1, TextAt(0, 0, "\xDB\xDB\xDB\xDB\xDB")},
        {"^Y wraps at the width", Format::Avatar, "\x19z\x06", 4, 2,
         Concat({TextAt(0, 0, "zzzz"), TextAt(1, 0, "zz")}), nullptr, WidthOption(4)},
        {"a count of 0 repeats nothing", Format::Avatar, "\x19x\0y"s, 80, 1, TextAt(0, 0, "y")},
        {"a count of 1Ah is a count, not the end", Format::Avatar, "\x19-\x1A", 80, 1, TextAt(0, 0, std::string(26, '-'))},
        {"^L clears the canvas and sets cyan", Format::Avatar, "ab\r\ncd\x0Cx", 80, 1, {{0, 0, 'x', 0x03}}},
        {"^V^H goes to a row and column from 1", Format::Avatar, "\x16\x08\x03\x05x", 80, 3, {{2, 4, 'x', 0x07}}},
        {"^V^C, ^V^D, ^V^E and ^V^F move by one",
         Format::Avatar,
         "\x16\x08\x02\x02\x16\x03"
         "a\x16\x04"
         "b\x16\x05\x16\x05"
         "c\x16\x06\x16\x06"
         "d",
         80,
         2,
         {{0, 1, 'a', 0x07}, {1, 1, 'c', 0x07}, {1, 2, 'b', 0x07}, {1, 4, 'd', 0x07}}},
        {"^V^G erases to the end of the row", Format::Avatar, "abcdef\r\x16\x06\x16\x06\x16\x07", 80, 1,
         TextAt(0, 0, "ab")},
        {"ANSI escapes work in Avatar",
         Format::Avatar,
         "\x16\x01\x1F"
         "a" +
             kEsc + "31mb",
         80,
         1,
         {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x14}}},
        {"a ^V code the file cuts off is left out", Format::Avatar, "ab\x16\x08\x05", 80, 1, TextAt(0, 0, "ab"),
         "ends inside a code"},
        {"a ^Y the file cuts off is left out", Format::Avatar, "ab\x19x", 80, 1, TextAt(0, 0, "ab"),
         "ends inside a code"},
        {"an unknown ^V code is passed over", Format::Avatar, "a\x16\x09" "b", 80, 1, TextAt(0, 0, "ab"),
         "passed over 1 codes this reader does not act on, the first ^V^I"},
        {"Avatar's codes are characters in ANSI", Format::Ansi, "\x16\x01\x1F", 80, 1, TextAt(0, 0, "\x16\x01\x1F")},
    };
    for (const StreamCase& c : cases) Check(c);
}

TEST(StreamReaderTest, CtrlACodes) {
    const StreamCase cases[] = {
        {"letters set the foreground, digits the background, in ANSI's order",
         Format::CtrlA,
         CtrlA('r') + CtrlA('4') + "a" + CtrlA('Y') + CtrlA('6') + "b",
         80,
         1,
         {{0, 0, 'a', 0x14}, {0, 1, 'b', 0x36}}},
        {"H brightens, a hue keeps it, N ends it",
         Format::CtrlA,
         CtrlA('h') + CtrlA('c') + "a" + CtrlA('g') + "b" + CtrlA('n') + "c",
         80,
         1,
         {{0, 0, 'a', 0x0B}, {0, 1, 'b', 0x0A}, {0, 2, 'c', 0x07}}},
        {"I blinks", Format::CtrlA, CtrlA('i') + CtrlA('b') + "x", 80, 1, {{0, 0, 'x', 0x81}}},
        {"L clears the canvas", Format::CtrlA, "ab\r\ncd" + CtrlA('l') + "x", 80, 1, TextAt(0, 0, "x")},
        {"< goes left, > erases to the end, [ and ] are CR and LF",
         Format::CtrlA,
         "abcd" + CtrlA('<') + CtrlA('<') + CtrlA('>') + CtrlA('[') + CtrlA(']') + "y",
         80,
         2,
         Concat({TextAt(0, 0, "ab"), TextAt(1, 0, "y")})},
        {"a character from 80h moves right by its value less 7Fh", Format::CtrlA, CtrlA('\x83') + "x", 80, 1,
         TextAt(0, 4, "x")},
        {"A shows a Ctrl-A, Z ends the text", Format::CtrlA, "a" + CtrlA('A') + "b" + CtrlA('Z') + "c", 80, 1,
         TextAt(0, 0, "a\x01"
                      "b")},
        {"pauses and delays show nothing", Format::CtrlA, "a" + CtrlA(',') + CtrlA('p') + "b", 80, 1,
         TextAt(0, 0, "ab")},
        {"an unknown code is passed over", Format::CtrlA, "a" + CtrlA('~') + "b", 80, 1, TextAt(0, 0, "ab"),
         "passed over 1 codes this reader does not act on, the first ^A~"},
        {"a Ctrl-A at the end is left out", Format::CtrlA, "ab\x01", 80, 1, TextAt(0, 0, "ab"),
         "ends inside a code"},
    };
    for (const StreamCase& c : cases) Check(c);
}

TEST(StreamReaderTest, ColourCodesOfRenegadeWildcatAndWwiv) {
    const StreamCase cases[] = {
        {"Renegade's |00-|15 set the foreground, |16-|23 the background",
         Format::Renegade,
         "|14a|17b|04c|23d",
         80,
         1,
         {{0, 0, 'a', 0x0E}, {0, 1, 'b', 0x1E}, {0, 2, 'c', 0x14}, {0, 3, 'd', 0x74}}},
        {"a Renegade foreground ends ANSI's bold", Format::Renegade, kEsc + "1;31ma|04b", 80, 1,
         {{0, 0, 'a', 0x0C}, {0, 1, 'b', 0x04}}},
        {"pipes that are no Renegade code are text", Format::Renegade, "|24|7|x9", 80, 1, TextAt(0, 0, "|24|7|x9")},
        {"a pipe code the file cuts off is text", Format::Renegade, "ab|1", 80, 1, TextAt(0, 0, "ab|1")},
        {"Wildcat's @XX@ sets background and foreground",
         Format::Wildcat,
         "@1F@a@8e@b",
         80,
         1,
         {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x8E}}},
        {"other @ text is text in Wildcat", Format::Wildcat, "me@1F.org @X1F @1G@", 80, 1,
         TextAt(0, 0, "me@1F.org @X1F @1G@")},
        {"a Wildcat code the file cuts off is text", Format::Wildcat, "x@1F", 80, 1, TextAt(0, 0, "x@1F")},
        {"WWIV's hearts are the ten colours a new caller has",
         Format::Wwiv,
         "\x03"
         "4a\x03"
         "6b\x03"
         "0c\x03"
         "9d",
         80,
         1,
         {{0, 0, 'a', 0x1F}, {0, 1, 'b', 0x8C}, {0, 2, 'c', 0x07}, {0, 3, 'd', 0x03}}},
        {"a heart without a digit is passed over", Format::Wwiv, "a\x03xb", 80, 1, TextAt(0, 0, "ab"),
         "passed over 1 codes this reader does not act on, the first ^Cx"},
        {"a heart at the end is left out", Format::Wwiv, "a\x03", 80, 1, TextAt(0, 0, "a"), "ends inside a code"},
        {"one format's codes are characters in another", Format::Renegade, "\x03" "1@1F@", 80, 1,
         TextAt(0, 0, "\x03" "1@1F@")},
    };
    for (const StreamCase& c : cases) Check(c);
}

TEST(StreamReaderTest, OneScreenInEachFormatsCodesIsTheSameCells) {
    const Piece pcboard = ReadPiece(art_pieces::CodesScreen(Format::PcBoard), Format::PcBoard);
    ASSERT_EQ(pcboard.cells.Height(), 25);
    EXPECT_EQ(pcboard.cells.At(0, 0), (display::Cell{0xB0, 0x07}));
    EXPECT_EQ(pcboard.cells.At(0, 40), (display::Cell{0xB1, 0x1F}));
    EXPECT_EQ(pcboard.cells.At(24, 78), (display::Cell{0xB1, 0x0B}));
    for (const Format format : {Format::Wildcat, Format::Renegade, Format::Wwiv, Format::CtrlA, Format::Avatar}) {
        SCOPED_TRACE(FormatName(format));
        const Piece piece = ReadPiece(art_pieces::CodesScreen(format), format);
        EXPECT_TRUE(piece.cells == pcboard.cells);
        EXPECT_TRUE(piece.notes.empty()) << piece.notes.front();
    }
}

TEST(StreamReaderTest, TheSauceRecordCounts) {
    using art_pieces::AnsiRecord;
    using art_pieces::Of;
    using art_pieces::Sauced;
    const Piece wide = ReadPiece(Sauced(Of(std::string(50, 'w')), AnsiRecord(40, 2)), Format::Ansi);
    ExpectCells(wide.cells, 40, 2, Concat({TextAt(0, 0, std::string(40, 'w')), TextAt(1, 0, std::string(10, 'w'))}));
    EXPECT_FALSE(wide.iceColors);
    EXPECT_EQ(wide.fontName, "IBM VGA");
    ASSERT_TRUE(wide.sauce);
    EXPECT_EQ(wide.sauce->title, "Test piece");

    const Piece ice = ReadPiece(Sauced(Of(kEsc + "5;41mX"), AnsiRecord(80, 1, sauce::kIceColorsFlag)), Format::Ansi);
    EXPECT_TRUE(ice.iceColors);
    EXPECT_EQ(ice.cells.At(0, 0), (display::Cell{'X', 0xC7}));

    // A record that names a font says the text is the font's 8-bit codes.
    const Piece cp437 = ReadPiece(Sauced(Of("\xC3\xA9"), AnsiRecord(80, 1)), Format::Ansi);
    ExpectCells(cp437.cells, 80, 1, TextAt(0, 0, "\xC3\xA9"));

    const Piece narrowed = ReadPiece(Sauced(Of("abc"), AnsiRecord(40, 1)), Format::Ansi, WidthOption(2));
    EXPECT_EQ(narrowed.cells.Width(), 2);
}

TEST(StreamReaderTest, BoundsAreErrors) {
    const std::string tooTall = kEsc + "9000BX";
    EXPECT_THROW((void)ReadPiece(art_checks::BytesOf(tooTall), Format::Ansi), ArtError);
    EXPECT_THROW((void)ReadPiece(art_checks::BytesOf("x"), Format::Ansi, WidthOption(0)), ArtError);
    EXPECT_THROW((void)ReadPiece(art_checks::BytesOf("x"), Format::Ansi, WidthOption(kMaxWidth + 1)), ArtError);
    const std::string tallest = kEsc + std::to_string(kMaxHeight - 1) + "BX";
    EXPECT_EQ(ReadPiece(art_checks::BytesOf(tallest), Format::Ansi).cells.Height(), kMaxHeight);
}

}  // namespace
}  // namespace art
