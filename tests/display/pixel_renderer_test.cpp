#include "display/pixel_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>

#include "display/font.h"
#include "platform/clock.h"
#include "support/cursor_cases.h"
#include "support/shown_screens.h"

namespace display {
namespace {

using testing_support::OneCell;
using testing_support::WithBrightBackgrounds;
using testing_support::WithCursor;

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kLightBlue{0x55, 0x55, 0xFF};
constexpr Rgb kGrey{0xAA, 0xAA, 0xAA};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kYellow{0xFF, 0xFF, 0x55};

struct PixelCase {
    const char* name;
    ShownScreen screen;
    BlinkPhase phase;
    int line;          // of the cell at row 2, column 3
    std::string dots;  // the line's nine dots: # foreground, . background
    Rgb foreground;
    Rgb background;
};

// Glyph lines of the VGA's font: 'A' (41h) is 10 38 6C C6 C6 FE C6 C6 C6 C6 from
// line 2, the horizontal line C4h is FF on line 7 and the underscore 5Fh FF on line
// 13, blank elsewhere.
const PixelCase kPixelCases[] = {
    {"a glyph's row, light grey on black", OneCell(0x41, 0x07), kBlinkShown, 9, "##...##..", kGrey, kBlack},
    {"a glyph's top row", OneCell(0x41, 0x07), kBlinkShown, 2, "...#.....", kGrey, kBlack},
    {"above the glyph is background", OneCell(0x41, 0x07), kBlinkShown, 0, ".........", kGrey, kBlack},
    {"the sixteen colours, yellow on blue", OneCell(0x41, 0x1E), kBlinkShown, 9, "##...##..", kYellow, kBlue},
    {"the 9th column of C4h repeats the 8th", OneCell(0xC4, 0x07), kBlinkShown, 7, "#########", kGrey, kBlack},
    {"the 9th column of 5Fh is background", OneCell(0x5F, 0x70), kBlinkShown, 13, "########.", kBlack, kGrey},
    {"a blinking cell in its shown half", OneCell(0x41, 0x87), kBlinkShown, 9, "##...##..", kGrey, kBlack},
    {"a blinking cell in its hidden half shows its background",
     OneCell(0x41, 0x87),
     {false, true},
     9,
     ".........",
     kGrey,
     kBlack},
    {"bit 7 blinks and does not brighten the background",
     OneCell(0x41, 0x9F),
     {false, true},
     9,
     ".........",
     kWhite,
     kBlue},
    {"a cell without bit 7 does not blink", OneCell(0x41, 0x07), {false, false}, 9, "##...##..", kGrey, kBlack},
    {"bit 7 as the background's intensity: a bright background, in either half",
     WithBrightBackgrounds(OneCell(0x41, 0x9F)),
     {false, true},
     9,
     "##...##..",
     kWhite,
     kLightBlue},
    {"the cursor takes its cell's foreground", WithCursor(OneCell(0x20, 0x1E), 4, 7), kBlinkShown, 8, "########.",
     kYellow, kBlue},
    {"the cursor over a glyph, on the first 8 dots", WithCursor(OneCell(0x41, 0x07), 6, 7), kBlinkShown, 13,
     "########.", kGrey, kBlack},
    {"a hidden cursor is not drawn", WithCursor(OneCell(0x20, 0x07), 6, 7, false), kBlinkShown, 14, ".........", kGrey,
     kBlack},
    {"the cursor in its off half is not drawn",
     WithCursor(OneCell(0x20, 0x07), 6, 7),
     {true, false},
     14,
     ".........",
     kGrey,
     kBlack},
    {"mode 7: 01h underlines the cell's last line", OneCell(0x41, 0x01, 7), kBlinkShown, 15, "#########", kGrey,
     kBlack},
    {"mode 7: 09h underlines in white", OneCell(0x41, 0x09, 7), kBlinkShown, 15, "#########", kWhite, kBlack},
    {"mode 7: no underline for foreground 7", OneCell(0x41, 0x07, 7), kBlinkShown, 15, ".........", kGrey, kBlack},
    {"mode 7: no underline for 11h, nor a background", OneCell(0x41, 0x11, 7), kBlinkShown, 15, ".........", kGrey,
     kBlack},
    {"mode 7: 81h's underline blinks with the glyph",
     OneCell(0x41, 0x81, 7),
     {false, true},
     15,
     ".........",
     kGrey,
     kBlack},
    {"mode 7: intensity is white", OneCell(0x41, 0x0F, 7), kBlinkShown, 9, "##...##..", kWhite, kBlack},
    {"mode 7: 70h is reverse", OneCell(0x41, 0x70, 7), kBlinkShown, 9, "##...##..", kBlack, kGrey},
    {"mode 7: 78h is white on grey", OneCell(0x41, 0x78, 7), kBlinkShown, 9, "##...##..", kWhite, kGrey},
    {"mode 7: 10h is a plain cell", OneCell(0x41, 0x10, 7), kBlinkShown, 9, "##...##..", kGrey, kBlack},
    {"mode 7: other colours are a plain cell, here with intensity", OneCell(0x41, 0x1C, 7), kBlinkShown, 9, "##...##..",
     kWhite, kBlack},
    {"mode 7: 77h is a plain cell", OneCell(0x41, 0x77, 7), kBlinkShown, 9, "##...##..", kGrey, kBlack},
    {"mode 7: F8h blinks white on grey", OneCell(0x41, 0xF8, 7), {false, true}, 9, ".........", kWhite, kGrey},
    {"mode 7: bit 7 as the background's intensity makes F0h black on white, in either half",
     WithBrightBackgrounds(OneCell(0x41, 0xF0, 7)),
     {false, true},
     9,
     "##...##..",
     kBlack,
     kWhite},
    {"mode 7: 00h is invisible", OneCell(0x41, 0x00, 7), kBlinkShown, 9, ".........", kBlack, kBlack},
    {"mode 7: 08h is invisible", OneCell(0x41, 0x08, 7), kBlinkShown, 9, ".........", kBlack, kBlack},
    {"mode 7: 80h is invisible", OneCell(0x41, 0x80, 7), kBlinkShown, 9, ".........", kBlack, kBlack},
    {"mode 7: 88h is invisible", OneCell(0x41, 0x88, 7), kBlinkShown, 9, ".........", kBlack, kBlack},
    {"mode 7: the cursor 11-12 on lines 13-14", WithCursor(OneCell(0x20, 0x07, 7), 11, 12), kBlinkShown, 13,
     "########.", kGrey, kBlack},
};

TEST(PixelRendererTest, CellLines) {
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        Framebuffer frame;
        RenderPixels(c.screen, c.phase, kVgaFont, frame);
        const int left = 3 * kCellWidth;
        const int y = 2 * kCellHeight + c.line;
        std::string dots;
        for (int dot = 0; dot < kCellWidth; ++dot) {
            const Rgb pixel = frame.At(left + dot, y);
            EXPECT_TRUE(pixel == c.foreground || pixel == c.background) << "dot " << dot;
            dots += pixel == c.foreground && pixel != c.background ? '#' : '.';
        }
        EXPECT_EQ(dots, c.dots);
        EXPECT_EQ(frame.At(left + 4, 2 * kCellHeight + 1), c.background) << "the cell's background";
    }
}

TEST(PixelRendererTest, FortyColumnsAreDoubledAcross) {
    Framebuffer frame;
    RenderPixels(OneCell(0x41, 0x07, 1, 40), kBlinkShown, kVgaFont, frame);
    // Cell 3 of 40 starts at pixel 3 * 18; each dot of 'A' line 4 (.##.##...) is two pixels.
    std::string pixels;
    for (int x = 3 * 18; x < 4 * 18; ++x) pixels += frame.At(x, 2 * kCellHeight + 4) == kGrey ? '#' : '.';
    EXPECT_EQ(pixels, "..####..####......");
}

// With the 8-dot character clock a cell is the 9-dot cell without its ninth column,
// the one that only the line-drawing characters reach into.
TEST(PixelRendererTest, EightDotCellsAreTheNineWithoutTheirNinthColumn) {
    ShownScreen nine(2, 6);
    const uint8_t codes[] = {0x41, 0xC4, 0xDB, 0xB3, 0x5F, 0x20};
    for (int column = 0; column < 6; ++column) {
        nine.At(0, column) = {codes[column], 0x1E};
        nine.At(1, column) = {codes[column], 0x70};
    }
    ShownScreen eight = nine;
    eight.cellWidth = 8;
    EXPECT_EQ(FrameOf(eight), (PixelRect{0, 0, 6 * 8, 2 * kCellHeight}));
    EXPECT_EQ(PixelsOf(eight, CellRect{1, 2, 1, 3}), (PixelRect{16, 16, 16, 16}));
    Framebuffer nineDots;
    Framebuffer eightDots;
    RenderPixels(nine, kBlinkShown, kVgaFont, nineDots);
    RenderPixels(eight, kBlinkShown, kVgaFont, eightDots);
    ASSERT_EQ(eightDots.Width(), 6 * 8);
    for (int y = 0; y < eightDots.Height(); ++y) {
        for (int x = 0; x < eightDots.Width(); ++x) {
            ASSERT_EQ(eightDots.At(x, y), nineDots.At(x / 8 * 9 + x % 8, y)) << x << "," << y;
        }
    }
}

TEST(PixelRendererTest, EveryPixelIsOpaque) {
    Framebuffer frame;
    RenderPixels(OneCell(0x41, 0x1E), kBlinkShown, kVgaFont, frame);
    for (std::size_t alpha = 3; alpha < frame.rgba.size(); alpha += Framebuffer::kBytesPerPixel) {
        ASSERT_EQ(frame.rgba[alpha], 0xFF) << "byte " << alpha;
    }
}

TEST(PixelRendererTest, BlankCodesDrawNothing) {
    for (const uint8_t code : {0x00, 0x20, 0xFF}) {
        SCOPED_TRACE(code);
        for (const uint8_t row : kVgaFont.Glyph(code)) EXPECT_EQ(row, 0);
    }
}

// The glyphs are the font's that the renderer is given, the ninth column as the
// code's rule says: here 'A' and the line-drawing C4h as a bar at each side.
TEST(PixelRendererTest, DrawsTheGlyphsOfTheFontItIsGiven) {
    Font bars;
    for (const uint8_t code : {0x41, 0xC4}) {
        for (uint8_t& row : bars.Glyph(code)) row = 0x81;
    }
    ShownScreen screen = OneCell(0x41, 0x07);
    screen.At(2, 4) = {0xC4, 0x07};
    Framebuffer frame;
    RenderPixels(screen, kBlinkShown, bars, frame);
    for (int line = 0; line < kCellHeight; ++line) {
        std::string dots;
        for (int x = 3 * kCellWidth; x < 5 * kCellWidth; ++x) {
            dots += frame.At(x, 2 * kCellHeight + line) == kGrey ? '#' : '.';
        }
        EXPECT_EQ(dots, "#......#.#......##") << "line " << line;
    }
}

// Every line of the cursor's cell: the cursor over its first 8 dots on the lines
// shown, nothing elsewhere.
TEST(PixelRendererTest, TheCursorsLines) {
    for (const testing_support::CursorCase& c : testing_support::kCursorCases) {
        SCOPED_TRACE(c.name);
        ShownScreen screen = OneCell(0x20, 0x07, c.mode);
        screen.cursor = testing_support::CursorOf(c, 2, 3);
        Framebuffer frame;
        RenderPixels(screen, kBlinkShown, kVgaFont, frame);
        for (int line = 0; line < kCellHeight; ++line) {
            const bool shown = c.shown && line >= c.shown->first && line <= c.shown->last;
            std::string dots;
            for (int dot = 0; dot < kCellWidth; ++dot)
                dots += frame.At(3 * kCellWidth + dot, 2 * kCellHeight + line) == kGrey ? '#' : '.';
            EXPECT_EQ(dots, shown ? "########." : ".........") << "line " << line;
        }
        EXPECT_EQ(SomethingBlinks(screen), c.shown.has_value());
    }
}

TEST(PixelRendererTest, BlinkPhasesAt70FramesASecond) {
    const auto cyclesOfFrame = [](uint64_t frame) { return (frame * platform::kPitHz + 69) / 70; };
    EXPECT_EQ(BlinkPhaseAt(0), (BlinkPhase{true, true}));
    EXPECT_EQ(BlinkPhaseAt(cyclesOfFrame(8) - 1), (BlinkPhase{true, true}));
    EXPECT_EQ(BlinkPhaseAt(cyclesOfFrame(8)), (BlinkPhase{true, false}));
    EXPECT_EQ(BlinkPhaseAt(cyclesOfFrame(16)), (BlinkPhase{false, true}));
    EXPECT_EQ(BlinkPhaseAt(cyclesOfFrame(24)), (BlinkPhase{false, false}));
    EXPECT_EQ(BlinkPhaseAt(cyclesOfFrame(32)), (BlinkPhase{true, true}));
    EXPECT_EQ(NextBlinkEdge(0), cyclesOfFrame(8));
    EXPECT_EQ(NextBlinkEdge(cyclesOfFrame(8) - 1), cyclesOfFrame(8));
    EXPECT_EQ(NextBlinkEdge(cyclesOfFrame(8)), cyclesOfFrame(16));
}

TEST(PixelRendererTest, SomethingBlinks) {
    EXPECT_FALSE(SomethingBlinks(OneCell(0x41, 0x07)));
    EXPECT_TRUE(SomethingBlinks(OneCell(0x41, 0x87)));
    EXPECT_TRUE(SomethingBlinks(WithCursor(OneCell(0x41, 0x07), 6, 7)));
    EXPECT_FALSE(SomethingBlinks(WithCursor(OneCell(0x41, 0x07), 6, 7, false)));
    EXPECT_FALSE(SomethingBlinks(OneCell(0x41, 0x80, 7))) << "an invisible cell looks alike in both halves";
    EXPECT_FALSE(SomethingBlinks(WithBrightBackgrounds(OneCell(0x41, 0x87))));
    EXPECT_FALSE(SomethingBlinks(WithBrightBackgrounds(OneCell(0x41, 0x87, 7))));
    EXPECT_TRUE(SomethingBlinks(WithBrightBackgrounds(WithCursor(OneCell(0x41, 0x87), 6, 7)))) << "the cursor blinks";
    // Every cell of a screen of any size counts, the last one too.
    ShownScreen large(60, 160);
    EXPECT_FALSE(SomethingBlinks(large));
    large.At(59, 159) = {0x41, 0x87};
    EXPECT_TRUE(SomethingBlinks(large));
}

TEST(PixelRendererTest, PixelsOfCells) {
    EXPECT_EQ(PixelsOf(OneCell(0x41, 0x07), CellRect{2, 3, 2, 3}), (PixelRect{27, 32, 9, 16}));
    EXPECT_EQ(PixelsOf(OneCell(0x41, 0x07, 1, 40), CellRect{2, 3, 2, 3}), (PixelRect{54, 32, 18, 16}));
    EXPECT_EQ(PixelsOf(OneCell(0x41, 0x07), WholeScreen(OneCell(0x41, 0x07))), (PixelRect{0, 0, 720, 400}));
    const ShownScreen large(60, 160);
    EXPECT_EQ(PixelsOf(large, WholeScreen(large)), (PixelRect{0, 0, 1440, 960}));
    EXPECT_EQ(PixelsOf(large, CellRect{59, 159, 59, 159}), (PixelRect{1431, 944, 9, 16}));
    EXPECT_EQ(PixelsOf(large, CellRect{58, 150, 70, 200}), (PixelRect{1350, 928, 90, 32})) << "cut at the screen's edge";
}

// A frame is the screen's size: its columns of 9 dots (doubled in the machine's
// 40-column modes), its rows of 16 lines; its last cell is drawn in its place.
TEST(PixelRendererTest, AFrameOfTheScreensSize) {
    struct SizeCase {
        const char* name;
        uint8_t mode;
        int rows;
        int columns;
        int frameWidth;
        int frameHeight;
    };
    const SizeCase cases[] = {
        {"the machine's 80x25", 3, 25, 80, 720, 400},
        {"the machine's 40x25, doubled across", 1, 25, 40, 720, 400},
        {"40 columns of the viewer's, not doubled", 3, 25, 40, 360, 400},
        {"160 columns by 60 rows", 3, 60, 160, 1440, 960},
        {"a terminal's 300 by 100", 3, 100, 300, 2700, 1600},
        {"a single cell", 3, 1, 1, 9, 16},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownScreen screen(c.rows, c.columns);
        screen.mode = c.mode;
        screen.At(c.rows - 1, c.columns - 1) = {0xDB, 0x0F};  // a white full block
        EXPECT_EQ(FrameOf(screen), (PixelRect{0, 0, c.frameWidth, c.frameHeight}));
        Framebuffer frame(1, 1);
        RenderPixels(screen, kBlinkShown, kVgaFont, frame);
        ASSERT_EQ(frame.Width(), c.frameWidth);
        ASSERT_EQ(frame.Height(), c.frameHeight);
        const int dotWidth = c.frameWidth / (c.columns * kCellWidth);
        const int left = c.frameWidth - kCellWidth * dotWidth;
        const int top = c.frameHeight - kCellHeight;
        EXPECT_EQ(frame.At(left, top + 8), (Rgb{0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(frame.At(c.frameWidth - 1, top + 8), (Rgb{0xFF, 0xFF, 0xFF})) << "the ninth column of a block";
        if (left > 0) {
            EXPECT_EQ(frame.At(left - 1, top + 8), (Rgb{})) << "the cell before is blank";
        }
    }
}

// The letter spacing and the colours the screen carries: an 8-dot cell leaves out
// the ninth column, and each attribute number shows the screen's colour for it, the
// cursor's too.
TEST(PixelRendererTest, TheScreensSpacingAndColours) {
    constexpr Rgb kOrange{0xFF, 0x80, 0x00};
    constexpr Rgb kNavy{0x00, 0x00, 0x40};
    struct LookCase {
        const char* name;
        int cellWidth;
        bool ownColours;
        int frameWidth;
        Rgb block;       // a full block's dots, attribute 1Eh: colour 14 on colour 1
        Rgb nextCell;    // the first dot of the cell after it: a space, its background
    };
    const LookCase cases[] = {
        {"9 dots, the standard colours", 9, false, 720, PaletteColor(14), PaletteColor(1)},
        {"8 dots: 640 across", 8, false, 640, PaletteColor(14), PaletteColor(1)},
        {"the screen's own colours", 9, true, 720, kOrange, kNavy},
        {"8 dots in its own colours", 8, true, 640, kOrange, kNavy},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownScreen screen;
        screen.cellWidth = c.cellWidth;
        if (c.ownColours) {
            screen.colors[14] = kOrange;
            screen.colors[1] = kNavy;
        }
        screen.At(2, 3) = {0xDB, 0x1E};
        screen.At(2, 4) = {' ', 0x1E};
        screen.cursor = {2, 4, true, 6, 7};
        Framebuffer frame;
        RenderPixels(screen, kBlinkShown, kVgaFont, frame);
        ASSERT_EQ(frame.Width(), c.frameWidth);
        const int left = 3 * c.cellWidth;
        for (int dot = 0; dot < c.cellWidth; ++dot) EXPECT_EQ(frame.At(left + dot, 40), c.block) << "dot " << dot;
        EXPECT_EQ(frame.At(left + c.cellWidth, 40), c.nextCell);
        EXPECT_EQ(frame.At(left + c.cellWidth, 2 * kCellHeight + 13), c.block) << "the cursor in colour 14";
        EXPECT_EQ(PixelsOf(screen, CellRect{2, 3, 2, 3}), (PixelRect{left, 32, c.cellWidth, 16}));
    }
}

}  // namespace
}  // namespace display
