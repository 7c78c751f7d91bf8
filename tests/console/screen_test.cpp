#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/fixed_text.h"
#include "text/cp437.h"
#include "files/file_layer.h"
#include "files/file_names.h"
#include "platform/bios_data_area.h"
#include "platform/text_modes.h"
#include "support/started_runtime.h"
#include "support/temp_directory.h"

namespace console {
namespace {

using testing_support::StartedRuntime;
using testing_support::TempDirectory;
using testing_support::TestRuntime;
namespace bda = platform::bda;

platform::MachineConfig WithMode(uint8_t mode) {
    platform::MachineConfig config;
    config.videoMode = mode;
    return config;
}

// Every row of the screen full of its own letter, A on row 1 to Y on row 25, as a
// picture would leave it, so that a scroll shows where each row went.
void FillRowsWithLetters(StartedRuntime& t) {
    const uint16_t columns = bda::Columns(t.machine.memory);
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < columns; ++column) {
            t.machine.memory.Write16(0xB800, static_cast<uint16_t>((row * columns + column) * 2),
                                     static_cast<uint16_t>(0x0700 | ('A' + row)));
        }
    }
}

// A row's expected text: `width` cells of `fill`, with `overlay` from column `at`.
struct RowText {
    int row;
    char fill;
    std::string_view overlay = {};
    int at = 1;
};

std::string Expected(const RowText& text, int width) {
    std::string cells(static_cast<std::size_t>(width), text.fill);
    cells.replace(static_cast<std::size_t>(text.at - 1), text.overlay.size(), text.overlay);
    std::string utf8;
    for (const char code : cells) utf8 += text::Cp437ToUtf8(static_cast<uint8_t>(code));
    utf8.erase(utf8.find_last_not_of(' ') + 1);
    return utf8;
}

TEST(ScreenTest, InitScreenSetsTheModeFromTheModeTable) {
    struct Row {
        const char* name;
        uint8_t found;
        uint8_t mode;
        uint8_t width;
        uint8_t cursorStart, cursorStop;
    };
    const Row rows[] = {
        {"40-column grey text stays", 0, 0, 40, 6, 7},
        {"40-column colour text stays", 1, 1, 40, 6, 7},
        {"80-column grey text stays", 2, 2, 80, 6, 7},
        {"80-column colour text stays", 3, 3, 80, 6, 7},
        {"320x200 graphics gives 40-column text", 4, 0, 40, 6, 7},
        {"320x200 grey graphics gives 40-column text", 5, 0, 40, 6, 7},
        {"640x200 graphics gives 80-column text", 6, 2, 80, 6, 7},
        {"monochrome text keeps its mode and its cursor lines", 7, 7, 80, 11, 12},
        {"a later adapter's mode gives 80-column colour text", 0x13, 3, 80, 6, 7},
    };
    for (const Row& row : rows) {
        TestRuntime t;
        t.machine.memory.Write8(bda::kSegment, bda::kVideoMode, row.found);
        InitScreen(t.rt);
        const ConsoleState& c = t.rt.console;
        EXPECT_EQ(bda::VideoMode(t.machine.memory), row.mode) << row.name << ": the mode set";
        EXPECT_EQ(c.mode, row.mode) << row.name;
        EXPECT_EQ(c.startMode, row.mode) << row.name;
        EXPECT_EQ(c.width, row.width) << row.name;
        EXPECT_EQ(c.cursorStart, row.cursorStart) << row.name;
        EXPECT_EQ(c.cursorStop, row.cursorStop) << row.name;
        EXPECT_EQ(bda::CursorStartLine(t.machine.memory), row.cursorStart | bda::kCursorHidden)
            << row.name << ": the cursor is hidden";
        EXPECT_EQ(bda::CursorEndLine(t.machine.memory), row.cursorStop) << row.name;
    }
}

TEST(ScreenTest, InitScreenSetsTheModeEvenWhenItIsShownAlready) {
    TestRuntime t;
    t.machine.memory.Write16(0xB800, 0, 0x1E41);  // a character the mode set clears
    InitScreen(t.rt);
    EXPECT_EQ(t.machine.memory.Read16(0xB800, 0), 0x0720);
}

TEST(ScreenTest, StartUpLeavesABlankScreenWithTheBottomLineOfCodeZero) {
    for (const uint8_t mode : {uint8_t{1}, uint8_t{3}, uint8_t{7}}) {
        StartedRuntime t(WithMode(mode));
        const int width = t.rt.console.width;
        for (int row = 1; row <= 24; ++row) {
            for (int column = 1; column <= width; ++column) {
                ASSERT_EQ(t.Cell(row, column), 0x0720)
                    << "mode " << int{mode} << " row " << row << " column " << column;
            }
        }
        for (int column = 1; column <= width; ++column) {
            ASSERT_EQ(t.Cell(25, column), 0x0700) << "mode " << int{mode} << " bottom line, column " << column;
        }
        EXPECT_EQ(t.rt.console.row, 1);
        EXPECT_EQ(t.rt.console.column, 1);
        EXPECT_EQ(t.BiosCursor().row, 0);
        EXPECT_EQ(t.BiosCursor().column, 0);
    }
}

TEST(ScreenTest, TheScreenWriterWrapsScrollsAndMovesTheCursor) {
    struct Row {
        const char* name;
        uint8_t mode;
        uint8_t fromRow, fromColumn;
        std::string_view output;  // through PutChar
        uint8_t row, column;      // the cursor after it
        std::vector<RowText> rows;
    };
    const std::string eighty(80, 'x');
    const Row rows[] = {
        {"characters advance the cursor", 3, 1, 1, "abc", 1, 4, {{1, 'A', "abc"}}},
        {"the last column's character moves on to the next row at once",
         3,
         5,
         79,
         "xy",
         6,
         1,
         {{5, 'E', "xy", 79}, {6, 'F'}}},
        {"80 characters from row 24 scroll rows 1 to 24 once",
         3,
         24,
         1,
         eighty,
         24,
         1,
         {{1, 'B'}, {22, 'W'}, {23, 'x'}, {24, ' '}, {25, 'Y'}}},
        {"a CR on row 24 scrolls the prompt up to row 23",
         3,
         24,
         1,
         "press any key? \r",
         24,
         1,
         {{1, 'B'}, {23, 'X', "press any key? "}, {24, ' '}, {25, 'Y'}}},
        {"an LF on row 24 scrolls as well", 3, 24, 7, "\n", 24, 1, {{1, 'B'}, {23, 'X'}, {24, ' '}, {25, 'Y'}}},
        {"a CR on row 25 scrolls rows 1 to 24 and goes to row 24",
         3,
         25,
         1,
         "a\r",
         24,
         1,
         {{1, 'B'}, {23, 'X'}, {24, ' '}, {25, 'Y', "a"}}},
        {"a CR above row 24 goes to column 1 of the next row", 3, 3, 5, "\r", 4, 1, {{1, 'A'}, {3, 'C'}, {4, 'D'}}},
        {"TAB at column 1 writes eight spaces", 3, 1, 1, "\t", 1, 9, {{1, 'A', "        "}}},
        {"TAB at column 8 writes one space", 3, 1, 8, "\t", 1, 9, {{1, 'A', " ", 8}}},
        {"TAB at column 9 goes on to column 17", 3, 1, 9, "\t", 1, 17, {{1, 'A', "        ", 9}}},
        {"TAB at column 73 ends at column 1 of the next row",
         3,
         1,
         73,
         "\t",
         2,
         1,
         {{1, 'A', "        ", 73}, {2, 'B'}}},
        {"TAB in the last column writes one space and wraps", 3, 1, 80, "\t", 2, 1, {{1, 'A', " ", 80}, {2, 'B'}}},
        {"BS is written as the character with code 8", 3, 1, 1, "\b", 1, 2, {{1, 'A', "\b"}}},
        {"cursor right moves without writing", 3, 2, 5, "\x1C", 2, 6, {{2, 'B'}}},
        {"cursor right from the last column goes to a new line", 3, 2, 80, "\x1C", 3, 1, {{2, 'B'}, {3, 'C'}}},
        {"cursor left moves without writing", 3, 5, 10, "\x1D", 5, 9, {{5, 'E'}}},
        {"cursor left from column 1 goes to the last column of the row above", 3, 5, 1, "\x1D", 4, 80, {{4, 'D'}}},
        {"cursor left at row 1, column 1 stays", 3, 1, 1, "\x1D", 1, 1, {{1, 'A'}}},
        {"FF blanks every row and homes the cursor", 3, 10, 10, "\f", 1, 1, {{1, ' '}, {24, ' '}, {25, ' '}}},
        {"BEL writes nothing and leaves the cursor", 3, 7, 3, "\a", 7, 3, {{7, 'G'}}},
        {"40 columns wrap at column 40", 1, 1, 39, "yz", 2, 1, {{1, 'A', "yz", 39}}},
        {"40 columns: TAB at column 33 ends on the next row", 1, 1, 33, "\t", 2, 1, {{1, 'A', "        ", 33}}},
        {"40 columns: cursor left from column 1 goes to column 40", 1, 5, 1, "\x1D", 4, 40, {{4, 'D'}}},
    };
    for (const Row& row : rows) {
        StartedRuntime t(WithMode(row.mode));
        FillRowsWithLetters(t);
        SetCursor(t.rt, row.fromRow, row.fromColumn);
        for (const char code : row.output) PutChar(t.rt, static_cast<uint8_t>(code));
        EXPECT_EQ(t.rt.console.row, row.row) << row.name;
        EXPECT_EQ(t.rt.console.column, row.column) << row.name;
        EXPECT_EQ(t.BiosCursor().row, row.row - 1) << row.name << ": the BIOS cursor follows";
        EXPECT_EQ(t.BiosCursor().column, row.column - 1) << row.name << ": the BIOS cursor follows";
        for (const RowText& text : row.rows) {
            EXPECT_EQ(t.Row(text.row), Expected(text, t.rt.console.width)) << row.name << ", row " << text.row;
        }
    }
}

TEST(ScreenTest, WrittenCellsTakeTheTextAttributeAndScrolledRowsTheFillAttribute) {
    StartedRuntime t;
    t.rt.console.textAttribute = 0x1E;
    t.rt.console.fillAttribute = 0x47;
    SetCursor(t.rt, 24, 80);
    PutChar(t.rt, 'q');
    EXPECT_EQ(t.Cell(23, 80), 0x1E00 | 'q') << "written, then scrolled up a row";
    EXPECT_EQ(t.Cell(24, 1), 0x4720) << "the row the scroll opened";
    EXPECT_EQ(t.Cell(24, 80), 0x4720);
    EXPECT_EQ(t.Cell(25, 1), 0x0700) << "the bottom line is not scrolled";

    PutChar(t.rt, '\f');
    EXPECT_EQ(t.Cell(1, 1), 0x4720);
    EXPECT_EQ(t.Cell(25, 80), 0x4700) << "the bottom line gets code 0 in the fill attribute";
}

TEST(ScreenTest, ScrollingSelectsThePageThroughTheBiosPageStartWord) {
    struct Row {
        const char* name;
        uint8_t mode;
        uint8_t activePage, visualPage;
        uint16_t wordBefore;
        uint16_t scrolledPageStart;  // where the scroll acted
        uint16_t wordAfter;
    };
    const Row rows[] = {
        {"80 columns, both pages 0", 3, 0, 0, 0x1000, 0x0000, 0x0000},
        {"80 columns, output to page 1 while page 0 shows", 3, 1, 0, 0x0000, 0x1000, 0x0000},
        {"40 columns, page 2 shown", 1, 0, 2, 0x0000, 0x0000, 0x1000},
        {"monochrome: the word is left alone", 7, 0, 0, 0x0800, 0x0800, 0x0800},
    };
    for (const Row& row : rows) {
        StartedRuntime t(WithMode(row.mode));
        platform::Memory& m = t.machine.memory;
        const uint16_t segment = platform::TextModeOf(row.mode)->segment;
        const uint16_t rowBytes = static_cast<uint16_t>(t.rt.console.width * 2);
        t.rt.console.activePage = row.activePage;
        t.rt.console.visualPage = row.visualPage;
        m.Write16(bda::kSegment, bda::kPageStart, row.wordBefore);
        m.Write16(segment, static_cast<uint16_t>(row.scrolledPageStart + rowBytes), 0x0731);  // row 2, column 1
        ScrollUp(t.rt);
        EXPECT_EQ(m.Read16(segment, row.scrolledPageStart), 0x0731) << row.name << ": row 2 moved to row 1";
        EXPECT_EQ(bda::PageStart(m), row.wordAfter) << row.name;
    }
}

TEST(ScreenTest, ANewLineThatScrollsMovesTheEditorsPositionsUpUnlessTheLineBeganOnRow1) {
    struct Row {
        const char* name;
        uint8_t cursorRow;
        uint8_t startRow, insertRow;
        uint8_t startAfter, insertAfter;
    };
    const Row rows[] = {
        {"a scroll moves both up", 24, 20, 23, 19, 22},
        {"a line begun on row 2 moves to row 1", 24, 2, 3, 1, 2},
        {"a line begun on row 1 stays", 24, 1, 3, 1, 3},
        {"a new line without a scroll moves nothing", 10, 5, 6, 5, 6},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        t.rt.editorPositions.start = {row.startRow, 4};
        t.rt.editorPositions.insert = {row.insertRow, 9};
        SetCursor(t.rt, row.cursorRow, 1);
        PutChar(t.rt, '\r');
        EXPECT_EQ(t.rt.editorPositions.start.row, row.startAfter) << row.name;
        EXPECT_EQ(t.rt.editorPositions.insert.row, row.insertAfter) << row.name;
        EXPECT_EQ(t.rt.editorPositions.start.column, 4) << row.name;
        EXPECT_EQ(t.rt.editorPositions.insert.column, 9) << row.name;
    }
}

TEST(ScreenTest, ShowAndHideSetTheCursorTypeAtTheCurrentPosition) {
    struct Row {
        const char* name;
        bool show;
        uint8_t insertMode;
        uint8_t startLine, endLine;  // as the BIOS keeps them
    };
    const Row rows[] = {
        {"shown", true, 0, 6, 7},
        {"hidden: bit 5 of the start line", false, 0, 6 | 0x20, 7},
        {"shown in insert mode: from scan line 4", true, 1, 4, 7},
        {"hidden in insert mode", false, 1, 4 | 0x20, 7},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        t.rt.console.row = 5;  // the BIOS cursor is still at row 1, column 1
        t.rt.console.column = 7;
        t.rt.console.insertMode = row.insertMode;
        row.show ? ShowCursor(t.rt) : HideCursor(t.rt);
        EXPECT_EQ(bda::CursorStartLine(t.machine.memory), row.startLine) << row.name;
        EXPECT_EQ(bda::CursorEndLine(t.machine.memory), row.endLine) << row.name;
        EXPECT_EQ(t.BiosCursor().row, 4) << row.name << ": the position is sent again";
        EXPECT_EQ(t.BiosCursor().column, 6) << row.name;
    }
}

TEST(ScreenTest, PutStringWritesTheStringOfADescriptorInTheDataSegment) {
    struct Row {
        const char* name;
        std::string_view text;
        uint8_t column;  // after it
    };
    const Row rows[] = {
        {"the prompt", "press any key", 14},
        {"an empty string writes nothing", "", 1},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        platform::Memory& m = t.machine.memory;
        const uint16_t data = t.rt.frame.dataSegment;
        m.Write16(data, 0x0900, static_cast<uint16_t>(row.text.size()));
        m.Write16(data, 0x0902, 0x0910);
        for (std::size_t i = 0; i < row.text.size(); ++i) {
            m.Write8(data, static_cast<uint16_t>(0x0910 + i), static_cast<uint8_t>(row.text[i]));
        }
        PutString(t.rt, 0x0900);
        EXPECT_EQ(t.Row(1), row.text) << row.name;
        EXPECT_EQ(t.rt.console.column, row.column) << row.name;
    }
}

TEST(ScreenTest, PutNewLineIsOneCarriageReturn) {
    StartedRuntime t;
    SetCursor(t.rt, 7, 30);
    PutNewLine(t.rt);
    EXPECT_EQ(t.rt.console.row, 8);
    EXPECT_EQ(t.rt.console.column, 1);
}

TEST(ScreenTest, ReportDecimalWritesDigitsWithoutLeadingZerosOrBlanks) {
    struct Row {
        uint16_t value;
        const char* text;
    };
    const Row rows[] = {{0, "0"}, {7, "7"}, {10, "10"}, {9999, "9999"}, {10000, "10000"}, {65535, "65535"}};
    for (const Row& row : rows) {
        StartedRuntime t;
        ReportDecimal(t.rt, row.value);
        EXPECT_EQ(t.Row(1), row.text) << row.value;
        EXPECT_EQ(std::size_t{t.rt.console.column}, 1 + std::string_view(row.text).size()) << row.value;
    }
}

TEST(ScreenTest, ReportHexByteWritesTwoUpperCaseDigits) {
    struct Row {
        uint8_t value;
        const char* text;
    };
    const Row rows[] = {{0x00, "00"}, {0x0A, "0A"}, {0xA5, "A5"}, {0xFF, "FF"}};
    for (const Row& row : rows) {
        StartedRuntime t;
        ReportHexByte(t.rt, row.value);
        EXPECT_EQ(t.Row(1), row.text) << row.text;
    }
}

TEST(ScreenTest, ReportTextClearsBit7AndEndsAtTheMarkedCharacter) {
    StartedRuntime t;
    constexpr FixedText kText("*Break*");
    ReportText(t.rt, kText.View());
    const uint8_t longer[] = {'o', 'k' | 0x80, 'X'};
    ReportText(t.rt, longer);
    EXPECT_EQ(t.Row(1), "*Break*ok");
}

TEST(ScreenTest, OutputGoesToTheCurrentFileAndReportsToTheScreen) {
    TempDirectory drive;
    platform::MachineConfig config;
    config.drives[2] = drive.Path();
    StartedRuntime t(config);
    constexpr uint8_t kFile = 2;
    files::OpenFile(t.rt, kFile, files::OpenMode::Output, files::ParseFileName("LOG.TXT", files::NameFlavour::Open), 0);
    t.rt.frame.currentOutput = kFile;
    PutChar(t.rt, 'f');
    PutNewLine(t.rt);
    EXPECT_EQ(t.Row(1), "") << "ordinary output goes to the current file";

    constexpr FixedText kText("Overflow");
    ReportText(t.rt, kText.View());
    ReportChar(t.rt, '!');
    ReportHexByte(t.rt, 0x3C);
    ReportDecimal(t.rt, 42);
    ReportNewLine(t.rt);
    EXPECT_EQ(t.Row(1), "Overflow!3C42");
    EXPECT_EQ(t.rt.console.row, 2) << "a single CR on the screen";
    EXPECT_EQ(t.rt.frame.currentOutput, kFile) << "each report helper puts the current output back";

    files::CloseFile(t.rt, kFile);
    EXPECT_EQ(drive.Read("LOG.TXT").substr(0, 4), "f\r\n\x1A") << "a disk file keeps lines as CR and LF";
}

TEST(ScreenTest, OutputToTheScreenDeviceIsConsoleOutput) {
    StartedRuntime t;
    constexpr uint8_t kFile = 3;
    files::OpenFile(t.rt, kFile, files::OpenMode::Output, files::ParseFileName("SCRN:", files::NameFlavour::Open), 0);
    t.rt.frame.currentOutput = kFile;
    PutChar(t.rt, 'A');
    PutChar(t.rt, '\t');
    PutChar(t.rt, 'B');
    PutNewLine(t.rt);
    EXPECT_EQ(t.Row(1), "A       B");
    EXPECT_EQ(t.rt.console.row, 2);
    EXPECT_EQ(t.rt.console.column, 1) << "no line feed after the CR for a device";
}

}  // namespace
}  // namespace console
