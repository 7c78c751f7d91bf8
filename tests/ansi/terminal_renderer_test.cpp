#include "ansi/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp437.h"
#include "display/palette.h"
#include "support/cursor_cases.h"

namespace ansi {
namespace {

// Expected output is written with \e for ESC, so that rows stay readable.
std::string Bytes(std::string_view notation) {
    std::string bytes;
    for (std::size_t i = 0; i < notation.size(); ++i) {
        if (notation.substr(i, 2) == "\\e") {
            bytes += '\x1b';
            ++i;
        } else {
            bytes += notation[i];
        }
    }
    return bytes;
}

// The same notation for failure messages.
std::string Notation(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == '\x1b') {
            text += "\\e";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else {
            text += c;
        }
    }
    return text;
}

// The machine's usual screen.
constexpr int kScreenRows = platform::kTextRows;
constexpr int kScreenColumns = platform::kMaxTextColumns;

display::ShownScreen BlankFrame(uint8_t mode, int width, int rows = kScreenRows) {
    display::ShownScreen frame(rows, width);
    frame.mode = mode;
    return frame;
}

constexpr display::Cursor kHidden{};
constexpr display::Cursor Shown(uint16_t row, uint16_t column, uint8_t startLine, uint8_t stopLine) {
    return {row, column, true, startLine, stopLine};
}

struct CellEdit {
    int row = 0;
    int column = 0;
    display::Cell cell;
};

// A frame is presented, then a changed one; the row gives the bytes of the change.
struct DeltaCase {
    const char* name;
    std::vector<CellEdit> edits;
    std::string_view expected;
    ColorDepth depth = ColorDepth::TrueColor;
    uint8_t mode = 3;
    int width = 80;
    display::Cursor cursorBefore = kHidden;
    display::Cursor cursorAfter = kHidden;
    platform::AttributeBit7 bit7 = platform::AttributeBit7::Blink;
};

constexpr platform::AttributeBit7 kBrightBackgrounds = platform::AttributeBit7::BackgroundIntensity;

const DeltaCase kDeltaCases[] = {
    {.name = "an unchanged frame emits nothing", .edits = {}, .expected = ""},
    {.name = "one changed cell is one move and its glyph", .edits = {{5, 10, {'A', 0x07}}}, .expected = R"(\e[6;11HA)"},
    {.name = "adjacent changed cells need one move",
     .edits = {{5, 10, {'A', 0x07}}, {5, 11, {'B', 0x07}}},
     .expected = R"(\e[6;11HAB)"},
    {.name = "unchanged cells along a row are skipped forward",
     .edits = {{5, 10, {'A', 0x07}}, {5, 15, {'B', 0x07}}},
     .expected = R"(\e[6;11HA\e[4CB)"},
    {.name = "a change on another row is a new position",
     .edits = {{5, 10, {'A', 0x07}}, {6, 0, {'B', 0x07}}},
     .expected = R"(\e[6;11HA\e[7;1HB)"},
    {.name = "an attribute run sends its colours once",
     .edits = {{5, 10, {'A', 0x1E}}, {5, 11, {'B', 0x1E}}, {5, 12, {'C', 0x07}}},
     .expected = R"(\e[6;11H\e[38;2;255;255;85;48;2;0;0;170mAB\e[38;2;170;170;170;48;2;0;0;0mC)"},
    {.name = "only the background changes",
     .edits = {{5, 10, {'A', 0x17}}},
     .expected = R"(\e[6;11H\e[48;2;0;0;170mA)"},
    {.name = "only the foreground changes",
     .edits = {{5, 10, {'A', 0x06}}},
     .expected = R"(\e[6;11H\e[38;2;170;85;0mA)"},
    {.name = "256 colours use the nearest entries",
     .edits = {{5, 10, {'A', 0x1E}}, {5, 11, {'B', 0x06}}},
     .expected = R"(\e[6;11H\e[38;5;227;48;5;19mA\e[38;5;130;48;5;16mB)",
     .depth = ColorDepth::Palette256},
    {.name = "16 colours: the terminal's eight and their bright forms",
     .edits = {{5, 10, {'A', 0x1E}}, {5, 11, {'B', 0x64}}},
     .expected = R"(\e[6;11H\e[93;44mA\e[31;43mB)",
     .depth = ColorDepth::Palette16},
    {.name = "8 colours: intensity is bold",
     .edits = {{5, 10, {'A', 0x1E}}, {5, 11, {'B', 0x13}}},
     .expected = R"(\e[6;11H\e[1;33;44mA\e[22;36mB)",
     .depth = ColorDepth::Palette8},
    {.name = "monochrome depth sends no colours; intensity is bold",
     .edits = {{5, 10, {'A', 0x1E}}, {5, 11, {'B', 0x4F}}, {5, 12, {'C', 0x07}}},
     .expected = R"(\e[6;11H\e[1mAB\e[22mC)",
     .depth = ColorDepth::Monochrome},
    {.name = "monochrome depth: only a light background is reverse video, a dark one the terminal's own",
     .edits =
         {{5, 10, {'A', 0x10}}, {5, 11, {'B', 0x70}}, {5, 12, {'C', 0x3F}}, {5, 13, {'D', 0x2F}}, {5, 14, {'E', 0x54}}},
     .expected = R"(\e[6;11HA\e[7mB\e[1mC\e[27mD\e[22mE)",
     .depth = ColorDepth::Monochrome},
    {.name = "monochrome depth hides text drawn in its background colour, and keeps a light field",
     .edits = {{5, 10, {'A', 0x44}}, {5, 11, {'B', 0x77}}},
     .expected = R"(\e[6;11H \e[7m )",
     .depth = ColorDepth::Monochrome},
    {.name = "bit 7 blinks the foreground and ends where it is clear",
     .edits = {{5, 10, {'A', 0x87}}, {5, 11, {'B', 0x07}}},
     .expected = R"(\e[6;11H\e[5mA\e[25mB)"},
    {.name = "bit 7 is blink, so the background stays dark",
     .edits = {{5, 10, {'A', 0xF1}}},
     .expected = R"(\e[6;11H\e[5;38;2;0;0;170;48;2;170;170;170mA)"},
    {.name = "blink needs no colour",
     .edits = {{5, 10, {'A', 0x87}}},
     .expected = R"(\e[6;11H\e[5mA)",
     .depth = ColorDepth::Monochrome},
    {.name = "bit 7 as the background's intensity: a bright background and no blink",
     .edits = {{5, 10, {'A', 0xF1}}, {5, 11, {'B', 0x87}}},
     .expected = R"(\e[6;11H\e[38;2;0;0;170;48;2;255;255;255mA\e[38;2;170;170;170;48;2;85;85;85mB)",
     .bit7 = kBrightBackgrounds},
    {.name = "a bright background in 256 colours",
     .edits = {{5, 10, {'A', 0x9E}}},
     .expected = R"(\e[6;11H\e[38;5;227;48;5;63mA)",
     .depth = ColorDepth::Palette256,
     .bit7 = kBrightBackgrounds},
    {.name = "a bright background in 16 colours",
     .edits = {{5, 10, {'A', 0x9E}}, {5, 11, {'B', 0x64}}},
     .expected = R"(\e[6;11H\e[93;104mA\e[31;43mB)",
     .depth = ColorDepth::Palette16,
     .bit7 = kBrightBackgrounds},
    {.name = "8 colours have no bright background: the dark one",
     .edits = {{5, 10, {'A', 0x9E}}},
     .expected = R"(\e[6;11H\e[1;33;44mA)",
     .depth = ColorDepth::Palette8,
     .bit7 = kBrightBackgrounds},
    {.name = "monochrome depth: a light bright background is reverse video, dark grey the terminal's own",
     .edits = {{5, 10, {'A', 0xE0}}, {5, 11, {'B', 0x87}}},
     .expected = R"(\e[6;11H\e[7mA\e[27mB)",
     .depth = ColorDepth::Monochrome,
     .bit7 = kBrightBackgrounds},
    {.name = "control codes draw their pictures; 00h and FFh are blank",
     .edits = {{5, 10, {0x01, 0x07}}, {5, 11, {0x00, 0x07}}, {5, 12, {0xFF, 0x07}}, {5, 13, {0xDB, 0x07}}},
     .expected = "\x1b[6;11H\xE2\x98\xBA \xC2\xA0\xE2\x96\x88"},
    {.name = "the last column is written with auto-wrap off",
     .edits = {{5, 79, {'A', 0x07}}},
     .expected = R"(\e[?7l\e[6;80HA\e[?7h)"},
    {.name = "after the last column the next cell is placed again",
     .edits = {{5, 79, {'A', 0x07}}, {6, 0, {'B', 0x07}}},
     .expected = R"(\e[?7l\e[6;80HA\e[7;1HB\e[?7h)"},
    {.name = "the bottom-right cell cannot scroll the terminal",
     .edits = {{24, 79, {'A', 0x07}}},
     .expected = R"(\e[?7l\e[25;80HA\e[?7h)"},
    {.name = "40 columns end at terminal column 40",
     .edits = {{5, 39, {'A', 0x07}}},
     .expected = R"(\e[?7l\e[6;40HA\e[?7h)",
     .width = 40},
    {.name = "the last column of a 160-column screen",
     .edits = {{5, 159, {'A', 0x07}}},
     .expected = R"(\e[?7l\e[6;160HA\e[?7h)",
     .width = 160},
    {.name = "a screen of 300 columns: positions past 255",
     .edits = {{24, 298, {'A', 0x07}}, {24, 299, {'B', 0x07}}},
     .expected = R"(\e[?7l\e[25;299HAB\e[?7h)",
     .width = 300},
    {.name = "mode 7 normal text has no colours",
     .edits = {{5, 10, {'A', 0x07}}, {5, 11, {'B', 0x02}}},
     .expected = R"(\e[6;11HAB)",
     .mode = 7},
    {.name = "mode 7 underline",
     .edits = {{5, 10, {'A', 0x01}}, {5, 11, {'B', 0x07}}},
     .expected = R"(\e[6;11H\e[4mA\e[24mB)",
     .mode = 7},
    {.name = "mode 7 bright underline", .edits = {{5, 10, {'A', 0x09}}}, .expected = R"(\e[6;11H\e[1;4mA)", .mode = 7},
    {.name = "mode 7 underline only on a black background",
     .edits = {{5, 10, {'A', 0x11}}},
     .expected = R"(\e[6;11HA)",
     .mode = 7},
    {.name = "mode 7 bright",
     .edits = {{5, 10, {'A', 0x0F}}, {5, 11, {'B', 0x07}}},
     .expected = R"(\e[6;11H\e[1mA\e[22mB)",
     .mode = 7},
    {.name = "mode 7 reverse", .edits = {{5, 10, {'A', 0x70}}}, .expected = R"(\e[6;11H\e[7mA)", .mode = 7},
    {.name = "mode 7 blinking reverse", .edits = {{5, 10, {'A', 0xF0}}}, .expected = R"(\e[6;11H\e[5;7mA)", .mode = 7},
    {.name = "mode 7 white on grey, and a plain cell for 10h",
     .edits = {{5, 10, {'A', 0x78}}, {5, 11, {'B', 0x10}}},
     .expected = R"(\e[6;11H\e[1;7mA\e[22;27mB)",
     .mode = 7},
    {.name = "mode 7 with bit 7 as intensity: reverse without blink, and a plain cell",
     .edits = {{5, 10, {'A', 0xF0}}, {5, 11, {'B', 0x87}}},
     .expected = R"(\e[6;11H\e[7mA\e[27mB)",
     .mode = 7,
     .bit7 = kBrightBackgrounds},
    {.name = "mode 7 with bit 7 as intensity: F8h is white on white, hidden",
     .edits = {{5, 10, {'A', 0xF8}}},
     .expected = R"(\e[6;11H\e[1;7m )",
     .mode = 7,
     .bit7 = kBrightBackgrounds},
    {.name = "mode 7 invisible attributes show blanks",
     .edits = {{5, 10, {'A', 0x00}}, {5, 11, {'B', 0x08}}, {5, 12, {'C', 0x80}}, {5, 13, {'D', 0x88}}},
     .expected = R"(\e[6;11H    )",
     .mode = 7},
    {.name = "mode 7 looks the same at any colour depth",
     .edits = {{5, 10, {'A', 0x09}}, {5, 11, {'B', 0x70}}},
     .expected = R"(\e[6;11H\e[1;4mA\e[22;24;7mB)",
     .depth = ColorDepth::Palette256,
     .mode = 7},
    {.name = "showing the normal cursor as an underline",
     .edits = {},
     .expected = R"(\e[24;1H\e[3 q\e[?25h)",
     .cursorAfter = Shown(23, 0, 6, 7)},
    {.name = "the insert-mode cursor is a block",
     .edits = {},
     .expected = R"(\e[24;1H\e[1 q\e[?25h)",
     .cursorAfter = Shown(23, 0, 4, 7)},
    {.name = "a stop beyond the cell reaches the cell's last line",
     .edits = {},
     .expected = R"(\e[1;1H\e[1 q\e[?25h)",
     .cursorAfter = Shown(0, 0, 6, 31)},
    {.name = "a start beyond the colour card's cell ends at the cell's bottom",
     .edits = {},
     .expected = R"(\e[1;1H\e[3 q\e[?25h)",
     .cursorAfter = Shown(0, 0, 11, 12)},
    {.name = "mode 7 normal cursor is an underline",
     .edits = {},
     .expected = R"(\e[24;1H\e[3 q\e[?25h)",
     .mode = 7,
     .cursorAfter = Shown(23, 0, 11, 12)},
    {.name = "mode 7 insert-mode cursor is a block",
     .edits = {},
     .expected = R"(\e[24;1H\e[1 q\e[?25h)",
     .mode = 7,
     .cursorAfter = Shown(23, 0, 4, 12)},
    {.name = "a cursor below the screen is not shown", .edits = {}, .expected = "", .cursorAfter = Shown(25, 0, 6, 7)},
    {.name = "a cursor beyond the width is not shown",
     .edits = {},
     .expected = "",
     .width = 40,
     .cursorAfter = Shown(0, 40, 6, 7)},
    {.name = "a cursor in column 300",
     .edits = {},
     .expected = R"(\e[1;300H\e[3 q\e[?25h)",
     .width = 300,
     .cursorAfter = Shown(0, 299, 6, 7)},
    {.name = "hiding the cursor",
     .edits = {},
     .expected = R"(\e[?25l)",
     .cursorBefore = Shown(23, 0, 6, 7),
     .cursorAfter = kHidden},
    {.name = "moving the cursor along its row",
     .edits = {},
     .expected = R"(\e[5C)",
     .cursorBefore = Shown(23, 0, 6, 7),
     .cursorAfter = Shown(23, 5, 6, 7)},
    {.name = "changing the cursor's shape",
     .edits = {},
     .expected = R"(\e[1 q)",
     .cursorBefore = Shown(23, 0, 6, 7),
     .cursorAfter = Shown(23, 0, 4, 7)},
    {.name = "a new scan line of the same shape sends nothing",
     .edits = {},
     .expected = "",
     .cursorBefore = Shown(23, 0, 6, 7),
     .cursorAfter = Shown(23, 0, 7, 7)},
    {.name = "an echoed character where the cursor stood is one byte",
     .edits = {{23, 15, {'x', 0x07}}},
     .expected = "x",
     .cursorBefore = Shown(23, 15, 6, 7),
     .cursorAfter = Shown(23, 16, 6, 7)},
    {.name = "a change elsewhere puts the cursor back",
     .edits = {{5, 10, {'A', 0x07}}},
     .expected = R"(\e[6;11HA\e[24;1H)",
     .cursorBefore = Shown(23, 0, 6, 7),
     .cursorAfter = Shown(23, 0, 6, 7)},
};

TEST(TerminalRendererTest, ChangesSinceThePresentedFrame) {
    for (const DeltaCase& c : kDeltaCases) {
        SCOPED_TRACE(c.name);
        TerminalRenderer renderer({.colorDepth = c.depth});
        display::ShownScreen frame = BlankFrame(c.mode, c.width);
        frame.bit7 = c.bit7;
        frame.cursor = c.cursorBefore;
        (void)renderer.Render(frame);
        for (const CellEdit& edit : c.edits) {
            frame.At(edit.row, edit.column) = edit.cell;
        }
        frame.cursor = c.cursorAfter;
        EXPECT_EQ(Notation(renderer.Render(frame)), Notation(Bytes(c.expected)));
    }
}

// The terminal's nearest shape to the lines the adapter shows: a block from half the
// cell up, an underline below that, none where the adapter shows none.
TEST(TerminalRendererTest, TheCursorsShapeFollowsItsLines) {
    for (const testing_support::CursorCase& c : testing_support::kCursorCases) {
        SCOPED_TRACE(c.name);
        TerminalRenderer renderer({.colorDepth = ColorDepth::TrueColor});
        display::ShownScreen frame = BlankFrame(c.mode, 80);
        (void)renderer.Render(frame);
        frame.cursor = testing_support::CursorOf(c, 23, 0);
        std::string_view expected = "";
        if (c.shown) {
            expected = c.shown->last - c.shown->first + 1 >= 8 ? R"(\e[24;1H\e[1 q\e[?25h)"
                                                               : R"(\e[24;1H\e[3 q\e[?25h)";
        }
        EXPECT_EQ(Notation(renderer.Render(frame)), Notation(Bytes(expected)));
    }
}

// The full draw of a blank 80-column screen whose top row is terminal row
// `firstRow` (counted from 1): the first cell sets `style`, every row is placed.
std::string BlankScreenDraw(std::string_view style) {
    std::string expected = R"(\e[0m\e[2J\e[?7l)";
    for (int row = 1; row <= kScreenRows; ++row) {
        expected += R"(\e[)" + std::to_string(row) + ";1H";
        if (row == 1) {
            expected += style;
        }
        expected += std::string(kScreenColumns, ' ');
    }
    return Bytes(expected + R"(\e[?7h\e[?25l)");
}

TEST(TerminalRendererTest, FirstFrameClearsAndDrawsEveryCell) {
    const display::ShownScreen blank = BlankFrame(3, kScreenColumns);
    TerminalRenderer color({.colorDepth = ColorDepth::TrueColor});
    EXPECT_EQ(Notation(color.Render(blank)), Notation(BlankScreenDraw(R"(\e[38;2;170;170;170;48;2;0;0;0m)")));
    TerminalRenderer plain({.colorDepth = ColorDepth::Monochrome});
    EXPECT_EQ(Notation(plain.Render(blank)), Notation(BlankScreenDraw("")));
}

// The screen's own colours: exactly in 24-bit colour, the nearest of the terminal's
// elsewhere; new colours redraw every cell.
TEST(TerminalRendererTest, TheScreensOwnColours) {
    struct ColourCase {
        ColorDepth depth;
        const char* style;  // of a blank cell, colour 7 (12h 34h 56h) on colour 0
    };
    const ColourCase cases[] = {
        {ColorDepth::TrueColor, R"(\e[38;2;18;52;86;48;2;0;0;0m)"},
        {ColorDepth::Palette256, R"(\e[38;5;23;48;5;16m)"},
        {ColorDepth::Palette16, R"(\e[90;40m)"},
        {ColorDepth::Monochrome, ""},
    };
    display::ShownScreen own = BlankFrame(3, kScreenColumns);
    own.colors[7] = {0x12, 0x34, 0x56};
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        TerminalRenderer renderer({.colorDepth = c.depth});
        EXPECT_EQ(Notation(renderer.Render(own)), Notation(BlankScreenDraw(c.style)));
        EXPECT_EQ(renderer.Render(own), "");
        const std::string standard = renderer.Render(BlankFrame(3, kScreenColumns));
        EXPECT_EQ(standard.rfind(Bytes(R"(\e[0m\e[2J)"), 0), 0u) << Notation(standard);
    }
}

TEST(TerminalRendererTest, FullRedrawOnRequestAndOnModeChange) {
    const display::ShownScreen blank = BlankFrame(3, kScreenColumns);
    const std::string fullDraw = BlankScreenDraw(R"(\e[38;2;170;170;170;48;2;0;0;0m)");
    TerminalRenderer renderer({.colorDepth = ColorDepth::TrueColor});
    ASSERT_EQ(renderer.Render(blank), fullDraw);
    ASSERT_EQ(renderer.Render(blank), "");

    renderer.ForceFullRedraw();
    EXPECT_EQ(Notation(renderer.Render(blank)), Notation(fullDraw));

    const std::string modeChange = renderer.Render(BlankFrame(2, kScreenColumns));
    EXPECT_EQ(modeChange.rfind(Bytes(R"(\e[0m\e[2J)"), 0), 0u) << Notation(modeChange);
    const std::string widthChange = renderer.Render(BlankFrame(2, 40));
    EXPECT_EQ(widthChange.rfind(Bytes(R"(\e[0m\e[2J)"), 0), 0u) << Notation(widthChange);
}

TEST(TerminalRendererTest, ReleaseHandsTheTerminalBack) {
    display::ShownScreen frame = BlankFrame(3, kScreenColumns);
    frame.cursor = Shown(23, 4, 4, 7);
    TerminalRenderer renderer({.colorDepth = ColorDepth::TrueColor});
    (void)renderer.Render(frame);
    EXPECT_EQ(Notation(renderer.Release()), Notation(Bytes(R"(\e[0m\e[0 q\e[?25h\e[24;1H)"
                                                           "\r\n")));

    // Afterwards nothing the terminal shows is trusted: a full draw, shape and visibility again.
    const std::string again = renderer.Render(frame);
    EXPECT_EQ(again.rfind(Bytes(R"(\e[0m\e[2J)"), 0), 0u) << Notation(again);
    const std::string cursorTail = Bytes(R"(\e[24;5H\e[1 q\e[?25h)");
    ASSERT_GE(again.size(), cursorTail.size());
    EXPECT_EQ(Notation(again.substr(again.size() - cursorTail.size())), Notation(cursorTail));
}

TEST(TerminalRendererTest, CountsEveryByteHandedOut) {
    TerminalRenderer renderer({.colorDepth = ColorDepth::Palette256});
    display::ShownScreen frame = BlankFrame(3, kScreenColumns);
    uint64_t total = renderer.Render(frame).size();
    frame.At(0, 0) = {'A', 0x1F};
    total += renderer.Render(frame).size();
    total += renderer.Render(frame).size();
    total += renderer.Release().size();
    EXPECT_EQ(renderer.BytesWritten(), total);
    EXPECT_GT(total, 0u);
}

// A small model of an xterm-compatible terminal: the sequences the renderer
// may send, auto-wrap with the pending wrap of the last column, and scrolling:
// the whole terminal by a line feed at its bottom, a scroll region by SU and SD,
// lines deleted and inserted.
class ModelTerminal {
public:
    // Colours as the SGR sent them: kDefaultColor, kTrueColor | RGB, or kIndexedColor | number.
    static constexpr int kDefaultColor = -1;
    static constexpr int kTrueColor = 1 << 24;
    static constexpr int kIndexedColor = 2 << 24;

    struct Look {
        int foreground = kDefaultColor;
        int background = kDefaultColor;
        bool bold = false;
        bool underline = false;
        bool blink = false;
        bool reverse = false;

        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Glyph {
        char32_t codePoint = U' ';
        Look look;

        friend bool operator==(const Glyph&, const Glyph&) = default;
    };

    ModelTerminal(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)), bottom_(rows - 1) {}

    void Feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto lead = static_cast<uint8_t>(bytes[i]);
            if (lead == 0x1B) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
                std::size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
                    ++end;
                }
                ASSERT_LT(end, bytes.size()) << "unterminated sequence";
                Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (lead == '\r') {
                column_ = 0;
                pendingWrap_ = false;
                ++i;
            } else if (lead == '\n') {
                LineFeed();
                ++i;
            } else {
                const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
                ASSERT_LE(i + length, bytes.size()) << "truncated UTF-8";
                char32_t codePoint = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
                for (std::size_t k = 1; k < length; ++k) {
                    codePoint = codePoint << 6 | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
                }
                Print(codePoint);
                i += length;
            }
        }
    }

    [[nodiscard]] const std::vector<Glyph>& Cells() const { return cells_; }
    [[nodiscard]] const Glyph& At(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }
    [[nodiscard]] int Row() const { return row_; }
    [[nodiscard]] int Column() const { return column_; }
    [[nodiscard]] bool CursorShown() const { return cursorShown_; }
    [[nodiscard]] int CursorStyle() const { return cursorStyle_; }
    [[nodiscard]] bool AutoWrap() const { return autoWrap_; }
    [[nodiscard]] int Scrolls() const { return scrolls_; }
    // Lines moved by SU, SD, IL and DL.
    [[nodiscard]] int LinesMoved() const { return linesMoved_; }
    // Characters written in the last column while auto-wrap was on.
    [[nodiscard]] int EagerWrapRisks() const { return eagerWrapRisks_; }

private:
    void Print(char32_t codePoint) {
        if (pendingWrap_ && autoWrap_) {
            column_ = 0;
            LineFeed();
        }
        pendingWrap_ = false;
        lastPrinted_ = codePoint;
        // Terminals that wrap at once rather than on the next character would
        // move on, and at the bottom scroll, here.
        eagerWrapRisks_ += column_ + 1 == columns_ && autoWrap_ ? 1 : 0;
        cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {codePoint, look_};
        if (column_ + 1 < columns_) {
            ++column_;
        } else {
            pendingWrap_ = autoWrap_;
        }
    }

    void LineFeed() {
        if (row_ + 1 < rows_) {
            ++row_;
            return;
        }
        ++scrolls_;
        cells_.erase(cells_.begin(), cells_.begin() + columns_);
        cells_.resize(static_cast<std::size_t>(rows_ * columns_));
    }

    // Moves the rows from `from` to the region's bottom up by `by` (down when
    // negative), the rows that come in blank in the present background colour.
    void MoveLines(int from, int by) {
        linesMoved_ += std::abs(by);
        Look erased;
        erased.background = look_.background;
        const auto row = [&](int at) { return cells_.begin() + at * columns_; };
        for (int step = 0; step <= bottom_ - from; ++step) {
            const int at = by > 0 ? from + step : bottom_ - step;
            const int source = at + by;
            if (source >= from && source <= bottom_) {
                std::copy(row(source), row(source) + columns_, row(at));
            } else {
                std::fill(row(at), row(at) + columns_, Glyph{U' ', erased});
            }
        }
    }

    // Numeric parameters; an empty one is -1.
    static std::vector<int> Parameters(std::string_view text) {
        std::vector<int> numbers(1, -1);
        for (const char c : text) {
            if (c == ';') {
                numbers.push_back(-1);
            } else {
                numbers.back() = std::max(numbers.back(), 0) * 10 + (c - '0');
            }
        }
        return numbers;
    }

    void Control(std::string_view text, char final) {
        pendingWrap_ = pendingWrap_ && final == 'm';
        if (text.starts_with('?')) {
            ASSERT_TRUE(final == 'h' || final == 'l') << text << final;
            if (text == "?7") {
                autoWrap_ = final == 'h';
            } else if (text == "?25") {
                cursorShown_ = final == 'h';
            } else {
                ADD_FAILURE() << "unexpected mode " << text;
            }
            return;
        }
        if (final == 'q') {
            ASSERT_TRUE(text.ends_with(' ')) << text;
            cursorStyle_ = std::max(Parameters(text.substr(0, text.size() - 1))[0], 0);
            return;
        }
        const std::vector<int> numbers = Parameters(text);
        const auto number = [&](std::size_t i) { return i < numbers.size() && numbers[i] > 0 ? numbers[i] : 1; };
        if (final == 'H') {
            row_ = std::min(number(0), rows_) - 1;
            column_ = std::min(number(1), columns_) - 1;
        } else if (final == 'C') {
            column_ = std::min(column_ + number(0), columns_ - 1);
        } else if (final == 'J') {
            ASSERT_EQ(text, "2");
            // Erasing fills with the present background colour only.
            Look erased;
            erased.background = look_.background;
            std::fill(cells_.begin(), cells_.end(), Glyph{U' ', erased});
        } else if (final == 'm') {
            Sgr(numbers);
        } else if (final == 'r') {
            // DECSTBM: the region's rows, the whole terminal by default; the cursor
            // goes home.
            top_ = numbers[0] > 0 ? numbers[0] - 1 : 0;
            bottom_ = numbers.size() > 1 && numbers[1] > 0 ? std::min(numbers[1], rows_) - 1 : rows_ - 1;
            ASSERT_LT(top_, bottom_);
            row_ = column_ = 0;
        } else if (final == 'b') {
            // REP: the character printed last, again.
            ASSERT_NE(lastPrinted_, 0U) << "nothing to repeat";
            for (int count = number(0); count > 0; --count) Print(lastPrinted_);
        } else if (final == 'S' || final == 'T') {
            MoveLines(top_, final == 'S' ? number(0) : -number(0));
        } else if (final == 'M' || final == 'L') {
            ASSERT_GE(row_, top_);
            ASSERT_LE(row_, bottom_);
            MoveLines(row_, final == 'M' ? number(0) : -number(0));
            column_ = 0;
        } else {
            ADD_FAILURE() << "unexpected sequence " << text << final;
        }
    }

    void Sgr(const std::vector<int>& numbers) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const int code = std::max(numbers[i], 0);
            if (code == 38 || code == 48) {
                int& color = code == 38 ? look_.foreground : look_.background;
                if (numbers.at(i + 1) == 2) {
                    color = kTrueColor | numbers.at(i + 2) << 16 | numbers.at(i + 3) << 8 | numbers.at(i + 4);
                    i += 4;
                } else {
                    ASSERT_EQ(numbers.at(i + 1), 5);
                    color = kIndexedColor | numbers.at(i + 2);
                    i += 2;
                }
                continue;
            }
            switch (code) {
                case 0: look_ = Look{}; break;
                case 1: look_.bold = true; break;
                case 22: look_.bold = false; break;
                case 4: look_.underline = true; break;
                case 24: look_.underline = false; break;
                case 5: look_.blink = true; break;
                case 25: look_.blink = false; break;
                case 7: look_.reverse = true; break;
                case 27: look_.reverse = false; break;
                case 39: look_.foreground = kDefaultColor; break;
                case 49: look_.background = kDefaultColor; break;
                default: ADD_FAILURE() << "unexpected SGR " << code;
            }
        }
    }

    int rows_;
    int columns_;
    std::vector<Glyph> cells_;
    Look look_;
    int row_ = 0;
    int column_ = 0;
    bool pendingWrap_ = false;
    bool autoWrap_ = true;
    bool cursorShown_ = true;
    int cursorStyle_ = 0;
    int scrolls_ = 0;
    int linesMoved_ = 0;
    int eagerWrapRisks_ = 0;
    int top_ = 0;  // the scroll region
    int bottom_;
    char32_t lastPrinted_ = 0;
};

display::ShownScreen RandomFrame(std::mt19937& random, uint8_t mode) {
    display::ShownScreen frame = BlankFrame(mode, mode <= 1 ? 40 : 80);
    for (int row = 0; row < frame.Rows(); ++row) {
        for (display::Cell& cell : frame.Row(row)) cell = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
    }
    frame.cursor = {static_cast<uint8_t>(random() % 26), static_cast<uint8_t>(random() % 81), random() % 2 == 0,
                    static_cast<uint8_t>(random() % 14), static_cast<uint8_t>(random() % 14)};
    return frame;
}

TEST(TerminalRendererTest, FullDrawPutsEveryGlyphAndColourInPlace) {
    std::mt19937 random(7);
    const display::ShownScreen frame = RandomFrame(random, 3);
    TerminalRenderer renderer({.colorDepth = ColorDepth::TrueColor});
    ModelTerminal terminal(kScreenRows, kScreenColumns);
    terminal.Feed(renderer.Render(frame));
    const auto rgb = [](uint8_t index) {
        const display::Rgb color = display::PaletteColor(index);
        return ModelTerminal::kTrueColor | color.red << 16 | color.green << 8 | color.blue;
    };
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const display::Cell cell = frame.At(row, column);
            const ModelTerminal::Glyph& shown = terminal.At(row, column);
            EXPECT_EQ(shown.codePoint, text::Cp437ToUnicode(cell.character));
            EXPECT_EQ(shown.look.foreground, rgb(cell.attribute & 0x0F));
            EXPECT_EQ(shown.look.background, rgb((cell.attribute >> 4) & 0x07));
            EXPECT_EQ(shown.look.blink, (cell.attribute & 0x80) != 0);
        }
    }
    EXPECT_EQ(terminal.Scrolls(), 0);
    EXPECT_EQ(terminal.EagerWrapRisks(), 0);
    EXPECT_TRUE(terminal.AutoWrap());
}

// Drawing frame after frame by changes must leave the terminal exactly as a
// fresh draw of the last frame does, on a terminal just as large as the screen.
TEST(TerminalRendererTest, ChangesAddUpToAFullDraw) {
    const uint8_t kModes[] = {0, 1, 2, 3, 7};
    const int kChangeCounts[] = {0, 1, 3, 40, 2000};
    for (const ColorDepth depth : {ColorDepth::TrueColor, ColorDepth::Palette256, ColorDepth::Monochrome}) {
        std::mt19937 random(static_cast<unsigned>(depth) + 1);
        TerminalRenderer renderer({.colorDepth = depth});
        ModelTerminal terminal(kScreenRows, kScreenColumns);
        display::ShownScreen frame = RandomFrame(random, 3);
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "depth " << static_cast<int>(depth) << " step " << step);
            if (step % 15 == 14) {
                frame = RandomFrame(random, kModes[random() % std::size(kModes)]);
            }
            const int changes = kChangeCounts[random() % std::size(kChangeCounts)];
            for (int i = 0; i < changes; ++i) {
                // Favour the last column and the bottom row, where wrapping matters.
                const int row = random() % 4 == 0 ? kScreenRows - 1
                                                  : static_cast<int>(random() % kScreenRows);
                const int column =
                    random() % 4 == 0 ? frame.Columns() - 1 : static_cast<int>(random() % frame.Columns());
                frame.At(row, column) = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
            }
            if (random() % 3 == 0) {
                frame.cursor = RandomFrame(random, frame.mode).cursor;
            }
            if (random() % 7 == 0) {
                frame.bit7 = frame.bit7 == platform::AttributeBit7::Blink ? kBrightBackgrounds
                                                                          : platform::AttributeBit7::Blink;
            }
            terminal.Feed(renderer.Render(frame));

            TerminalRenderer fresh({.colorDepth = depth});
            ModelTerminal reference(kScreenRows, kScreenColumns);
            reference.Feed(fresh.Render(frame));
            if (terminal.Cells() != reference.Cells()) {
                const auto [shown, expected] = std::mismatch(terminal.Cells().begin(), terminal.Cells().end(),
                                                             reference.Cells().begin());
                const auto at = shown - terminal.Cells().begin();
                FAIL() << "row " << at / kScreenColumns << " column " << at % kScreenColumns << " shows U+"
                       << std::hex << static_cast<uint32_t>(shown->codePoint) << " instead of U+"
                       << static_cast<uint32_t>(expected->codePoint) << ", or differs in look";
            }
            ASSERT_EQ(terminal.CursorShown(), reference.CursorShown());
            if (reference.CursorShown()) {
                ASSERT_EQ(terminal.Row(), reference.Row());
                ASSERT_EQ(terminal.Column(), reference.Column());
                ASSERT_EQ(terminal.CursorStyle(), reference.CursorStyle());
            }
            ASSERT_EQ(terminal.Scrolls(), 0);
            ASSERT_EQ(terminal.EagerWrapRisks(), 0);
            ASSERT_TRUE(terminal.AutoWrap());
        }
    }
}

// The screen as lines where the cursor is, as a terminal's output scrolls: the
// same cells as a draw in place, on rows a new line apart (the terminal's line
// discipline makes each a carriage return and a line feed), the terminal's own
// attributes after each, and not a sequence that moves the cursor or sets a mode.
TEST(TerminalRendererTest, LinesWriteTheScreenWhereTheCursorIs) {
    std::mt19937 random(13);
    for (const ColorDepth depth : {ColorDepth::TrueColor, ColorDepth::Palette256, ColorDepth::Monochrome}) {
        SCOPED_TRACE(testing::Message() << "depth " << static_cast<int>(depth));
        const display::ShownScreen frame = RandomFrame(random, 3);
        TerminalRenderer renderer({.colorDepth = depth});
        const std::string lines = renderer.Lines(frame);
        std::string onTheTerminal;
        for (const char c : lines) onTheTerminal += c == '\n' ? std::string("\r\n") : std::string(1, c);
        ModelTerminal terminal(kScreenRows + 1, kScreenColumns);
        terminal.Feed(onTheTerminal);
        TerminalRenderer inPlace({.colorDepth = depth});
        ModelTerminal reference(kScreenRows + 1, kScreenColumns);
        reference.Feed(inPlace.Render(frame));
        const std::size_t screenCells = std::size_t{kScreenRows} * kScreenColumns;
        ASSERT_TRUE(std::equal(terminal.Cells().begin(), terminal.Cells().begin() + screenCells,
                               reference.Cells().begin()));
        EXPECT_EQ(terminal.Row(), kScreenRows);
        EXPECT_EQ(terminal.Column(), 0);
        EXPECT_EQ(terminal.Scrolls(), 0);
        std::size_t rowEnd = 0;
        while ((rowEnd = lines.find('\n', rowEnd + 1)) != std::string::npos) {
            const std::string_view before = std::string_view(lines).substr(0, rowEnd);
            const std::size_t lastSgr = before.rfind("\x1b[");
            ASSERT_NE(lastSgr, std::string_view::npos);
            EXPECT_TRUE(depth == ColorDepth::Monochrome || before.substr(lastSgr).find("39;49m") != std::string::npos)
                << "the row's colours go on after it: " << Notation(before.substr(lastSgr));
        }
        // Every sequence is an SGR: nothing moves the cursor, clears or sets a mode.
        for (std::size_t at = lines.find("\x1b["); at != std::string::npos; at = lines.find("\x1b[", at + 1)) {
            const std::size_t end = lines.find_first_not_of("0123456789;", at + 2);
            ASSERT_NE(end, std::string::npos);
            EXPECT_EQ(lines[end], 'm') << Notation(lines.substr(at, end + 1 - at));
        }
    }
}

// A terminal smaller than the screen both ways shows the view's part of it, cell
// for cell, with the notice below, and changes drawn later add up to a fresh draw
// of that part; the cursor shows only where the view shows its cell.
TEST(TerminalRendererTest, AViewDrawsItsPartOfTheScreenInPlace) {
    constexpr int kRows = 19;
    constexpr int kColumns = 60;
    Viewport view;
    view.firstRow = 5;
    view.rows = kRows;
    view.firstColumn = 11;
    view.columns = kColumns;
    view.notice = "Hello";
    std::mt19937 random(11);
    display::ShownScreen frame = RandomFrame(random, 3);
    frame.cursor = Shown(23, 70, 6, 7);
    TerminalRenderer renderer({.colorDepth = ColorDepth::TrueColor});
    ModelTerminal terminal(kRows + 1, kColumns);
    terminal.Feed(renderer.Render(frame, view));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(terminal.At(row, column).codePoint,
                      text::Cp437ToUnicode(frame.At(view.firstRow + row, view.firstColumn + column).character));
        }
    }
    std::u32string notice;
    for (int column = 0; column < 5; ++column) notice += terminal.At(kRows, column).codePoint;
    EXPECT_EQ(notice, U"Hello");
    EXPECT_TRUE(terminal.CursorShown());
    EXPECT_EQ(terminal.Row(), 23 - view.firstRow);
    EXPECT_EQ(terminal.Column(), 70 - view.firstColumn);

    for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        for (int i = 0; i < 30; ++i) {
            // Favour the view's last column, where wrapping matters, and the cells
            // around the view, which must stay out of it.
            const int row = static_cast<int>(random() % kScreenRows);
            const int column = random() % 3 == 0 ? view.firstColumn + kColumns - 1
                                                 : static_cast<int>(random() % kScreenColumns);
            frame.At(row, column) = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
        }
        // Out of view by a column on either side, or in it.
        frame.cursor.column = static_cast<uint8_t>(step % 3 == 0 ? view.firstColumn - 1
                                                   : step % 3 == 1 ? view.firstColumn + kColumns
                                                                   : view.firstColumn + step);
        terminal.Feed(renderer.Render(frame, view));
        TerminalRenderer fresh({.colorDepth = ColorDepth::TrueColor});
        ModelTerminal reference(kRows + 1, kColumns);
        reference.Feed(fresh.Render(frame, view));
        ASSERT_TRUE(terminal.Cells() == reference.Cells());
        ASSERT_EQ(terminal.CursorShown(), step % 3 == 2);
        if (terminal.CursorShown()) {
            ASSERT_EQ(terminal.Column(), step);
        }
        ASSERT_EQ(terminal.Scrolls(), 0);
        ASSERT_EQ(terminal.EagerWrapRisks(), 0);
        ASSERT_TRUE(terminal.AutoWrap());
    }
}

// A piece taller than the screen seen through its rows above a status line and moved
// some rows at a time: where the terminal moves lines, a band that moved is moved on
// the terminal and only the rows that came in are drawn, in fewer bytes than drawing
// the rows again; where it repeats a character, a run of cells that look the same is
// one glyph and its count. The terminal then shows what a fresh draw shows, the
// notice below the view kept in its place.
TEST(TerminalRendererTest, AScrolledScreenMovesTheTerminalsLines) {
    constexpr int kPieceRows = 100;
    constexpr int kViewRows = kScreenRows - 1;
    std::mt19937 random(17);
    // Runs of one to eight cells alike, as shaded pieces have.
    std::vector<display::Cell> piece(std::size_t{kPieceRows} * kScreenColumns);
    for (std::size_t at = 0; at < piece.size();) {
        const display::Cell cell{static_cast<uint8_t>(random()), static_cast<uint8_t>(random() & 0x7F)};
        for (auto run = random() % 8 + 1; run > 0 && at < piece.size(); --run) piece[at++] = cell;
    }
    const auto frameAt = [&](int top) {
        display::ShownScreen frame = BlankFrame(3, 80);
        for (int row = 0; row < kViewRows; ++row) {
            std::copy_n(&piece[static_cast<std::size_t>((top + row) * kScreenColumns)], kScreenColumns,
                        &frame.At(row, 0));
        }
        const std::string status = "rows " + std::to_string(top + 1) + "-" + std::to_string(top + kViewRows);
        for (std::size_t column = 0; column < status.size(); ++column) {
            frame.At(kViewRows, static_cast<int>(column)) = {static_cast<uint8_t>(status[column]), 0x70};
        }
        return frame;
    };
    Viewport view;
    view.notice = "Hello";
    // Rows to move by, each from where the one before left the view.
    const int kMoves[] = {1, 1, 3, -1, -2, kViewRows, -kViewRows, 10, 0, 5, -7, kViewRows - 2};
    struct Case {
        LineScrolling scrolling;
        bool repeatCharacter;
    };
    for (const Case c : {Case{LineScrolling::ScrollRegion, true}, Case{LineScrolling::InsertDelete, false},
                         Case{LineScrolling::None, true}}) {
        SCOPED_TRACE(testing::Message() << "scrolling " << static_cast<int>(c.scrolling) << " repeating "
                                        << c.repeatCharacter);
        const TerminalCapabilities capabilities{.colorDepth = ColorDepth::Palette256,
                                                .lineScrolling = c.scrolling,
                                                .repeatCharacter = c.repeatCharacter};
        TerminalRenderer renderer(capabilities);
        TerminalRenderer redrawing({.colorDepth = ColorDepth::Palette256});
        ModelTerminal terminal(kScreenRows + 1, kScreenColumns);
        int top = 0;
        const std::string first = renderer.Render(frameAt(top), view);
        terminal.Feed(first);
        EXPECT_EQ(first.size() < redrawing.Render(frameAt(top), view).size(), c.repeatCharacter);
        for (const int move : kMoves) {
            SCOPED_TRACE(testing::Message() << "from row " << top << " by " << move);
            top = std::clamp(top + move, 0, kPieceRows - kViewRows);
            const display::ShownScreen frame = frameAt(top);
            const int movedBefore = terminal.LinesMoved();
            const std::string bytes = renderer.Render(frame, view);
            const std::string redrawn = redrawing.Render(frame, view);
            terminal.Feed(bytes);

            TerminalRenderer fresh({.colorDepth = ColorDepth::Palette256});
            ModelTerminal reference(kScreenRows + 1, kScreenColumns);
            reference.Feed(fresh.Render(frame, view));
            ASSERT_TRUE(terminal.Cells() == reference.Cells()) << Notation(bytes);
            const bool banded = c.scrolling != LineScrolling::None && move != 0 && std::abs(move) <= kViewRows - 2;
            EXPECT_EQ(terminal.LinesMoved() > movedBefore, banded);
            if (banded) {
                EXPECT_LT(bytes.size(), redrawn.size());
            }
        }
        EXPECT_EQ(terminal.Scrolls(), 0);
        EXPECT_EQ(terminal.EagerWrapRisks(), 0);
    }
}

}  // namespace
}  // namespace ansi
