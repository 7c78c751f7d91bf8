#include "display/screen_changes.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/shown_screens.h"

namespace display {
namespace {

using testing_support::OneCell;
using testing_support::WithBrightBackgrounds;
using testing_support::WithCursor;

struct ChangeCase {
    const char* name;
    ShownScreen before;
    BlinkPhase beforePhase;
    ShownScreen now;
    BlinkPhase nowPhase;
    std::optional<CellRect> changed;
};

ShownScreen With(ShownScreen screen, int row, int column, Cell cell) {
    screen.At(row, column) = cell;
    return screen;
}

const ChangeCase kChangeCases[] = {
    {"the same screen", OneCell(0x41, 0x07), kBlinkShown, OneCell(0x41, 0x07), kBlinkShown, std::nullopt},
    {"a changed character", OneCell(0x41, 0x07), kBlinkShown, OneCell(0x42, 0x07), kBlinkShown, CellRect{2, 3, 2, 3}},
    {"two changed cells make one block", OneCell(0x41, 0x07), kBlinkShown,
     With(OneCell(0x42, 0x07), 5, 1, {0x43, 0x07}), kBlinkShown, CellRect{2, 1, 5, 3}},
    {"the cursor's blink",
     WithCursor(OneCell(0x41, 0x07), 6, 7),
     kBlinkShown,
     WithCursor(OneCell(0x41, 0x07), 6, 7),
     {true, false},
     CellRect{2, 3, 2, 3}},
    {"a blinking cell's blink",
     OneCell(0x41, 0x87),
     kBlinkShown,
     OneCell(0x41, 0x87),
     {false, true},
     CellRect{2, 3, 2, 3}},
    {"the characters' blink with nothing blinking",
     OneCell(0x41, 0x07),
     kBlinkShown,
     OneCell(0x41, 0x07),
     {false, true},
     std::nullopt},
    {"the cursor moved", WithCursor(OneCell(0x41, 0x07), 6, 7), kBlinkShown,
     [] {
         ShownScreen screen = WithCursor(OneCell(0x41, 0x07), 6, 7);
         screen.cursor.column = 9;
         return screen;
     }(),
     kBlinkShown, CellRect{2, 3, 2, 9}},
    {"the insert shape", WithCursor(OneCell(0x41, 0x07), 6, 7), kBlinkShown, WithCursor(OneCell(0x41, 0x07), 4, 7),
     kBlinkShown, CellRect{2, 3, 2, 3}},
    {"another mode is the whole screen", OneCell(0x41, 0x07), kBlinkShown, OneCell(0x41, 0x07, 2), kBlinkShown,
     CellRect{0, 0, 24, 79}},
    {"a 40-column mode is the whole screen", OneCell(0x41, 0x07), kBlinkShown, OneCell(0x41, 0x07, 1, 40),
     kBlinkShown, CellRect{0, 0, 24, 39}},
    {"bit 7 doing otherwise is the whole screen", OneCell(0x41, 0x87), kBlinkShown,
     WithBrightBackgrounds(OneCell(0x41, 0x87)), kBlinkShown, CellRect{0, 0, 24, 79}},
    {"another size is the whole screen of the new size", OneCell(0x41, 0x07), kBlinkShown, ShownScreen(60, 160),
     kBlinkShown, CellRect{0, 0, 59, 159}},
    {"other colours are the whole screen", OneCell(0x41, 0x07), kBlinkShown,
     [] {
         ShownScreen screen = OneCell(0x41, 0x07);
         screen.colors[7] = {0x12, 0x34, 0x56};
         return screen;
     }(),
     kBlinkShown, CellRect{0, 0, 24, 79}},
    {"another letter spacing is the whole screen", OneCell(0x41, 0x07), kBlinkShown,
     [] {
         ShownScreen screen = OneCell(0x41, 0x07);
         screen.cellWidth = 8;
         return screen;
     }(),
     kBlinkShown, CellRect{0, 0, 24, 79}},
    {"a large screen's last cell", ShownScreen(60, 160), kBlinkShown, With(ShownScreen(60, 160), 59, 159, {0x41, 0x07}),
     kBlinkShown, CellRect{59, 159, 59, 159}},
    {"a cursor moved on a large screen",
     [] {
         ShownScreen screen(60, 160);
         screen.cursor = {50, 100, true, 6, 7};
         return screen;
     }(),
     kBlinkShown,
     [] {
         ShownScreen screen(60, 160);
         screen.cursor = {59, 159, true, 6, 7};
         return screen;
     }(),
     kBlinkShown, CellRect{50, 100, 59, 159}},
    {"a smaller screen: the old cursor is left to the whole redraw",
     [] {
         ShownScreen screen(60, 160);
         screen.cursor = {59, 159, true, 6, 7};
         return screen;
     }(),
     kBlinkShown, OneCell(0x41, 0x07), kBlinkShown, CellRect{0, 0, 24, 79}},
    {"the characters' blink with bit 7 as the background's intensity",
     WithBrightBackgrounds(OneCell(0x41, 0x87)),
     kBlinkShown,
     WithBrightBackgrounds(OneCell(0x41, 0x87)),
     {false, true},
     std::nullopt},
};

TEST(ScreenChangesTest, ChangedCells) {
    for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenChanges(c.before, c.beforePhase, c.now, c.nowPhase).Block(), c.changed);
    }
}

// The cells' own changes leave the cursor out: a front end that draws the cursor
// itself redraws only what is under it.
TEST(ScreenChangesTest, ACursorsChangeIsNoCellsChange) {
    ShownScreen before = WithCursor(OneCell(0x41, 0x07), 6, 7);
    ShownScreen now = before;
    now.cursor.column = 9;
    const ScreenChanges changes(before, kBlinkShown, now, kBlinkShown);
    EXPECT_TRUE(changes.CursorChanged());
    EXPECT_FALSE(changes.CellChanged(2, 3));
    EXPECT_FALSE(changes.CellChanged(2, 9));
    EXPECT_FALSE(changes.RowChanged(2));
    now.At(2, 9) = {'x', 0x07};
    const ScreenChanges typed(before, kBlinkShown, now, kBlinkShown);
    EXPECT_TRUE(typed.CellChanged(2, 9));
    EXPECT_FALSE(typed.CellChanged(2, 3));
    EXPECT_TRUE(typed.RowChanged(2));
    EXPECT_FALSE(typed.RowChanged(3));
}

// Drawing the changed cells alone over the old frame gives the frame drawn whole.
TEST(ScreenChangesTest, ChangedCellsAloneMakeTheWholeFrame) {
    for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        ShownFrame partial(kVgaFont);
        (void)partial.Show(c.before, c.beforePhase);
        const std::optional<PixelRect> drawn = partial.Show(c.now, c.nowPhase);
        EXPECT_EQ(drawn, c.changed ? std::optional(PixelsOf(c.now, *c.changed)) : std::nullopt);
        Framebuffer whole;
        RenderPixels(c.now, c.nowPhase, kVgaFont, whole);
        EXPECT_TRUE(partial.Pixels() == whole);
    }
}

}  // namespace
}  // namespace display
