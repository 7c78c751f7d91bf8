#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "display/font.h"
#include "display/palette.h"
#include "platform/attribute_controller.h"
#include "platform/text_modes.h"

namespace platform {
class Machine;
}

namespace display {

inline constexpr uint8_t kMonochromeMode = platform::kMonochromeMode;

// The VGA's character cell is 9 dots across: the glyph's 8 and a ninth column.
inline constexpr int kCellWidth = 9;

// One character cell of the video buffer: the character code, then its
// attribute (bits 0-3 foreground, 4-6 background, 7 blink or the background's
// intensity, as the adapter's AttributeBit7 says).
struct Cell {
    uint8_t character = 0x20;
    uint8_t attribute = 0x07;

    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2 && std::has_unique_object_representations_v<Cell>,
              "two bytes per cell as in the video buffer, so rows compare as bytes");

// The hardware cursor. Row and column count from 0; the scan lines are those
// of the cursor-type call (start line, stop line).
struct Cursor {
    uint16_t row = 0;
    uint16_t column = 0;
    bool visible = false;
    uint8_t startLine = 6;
    uint8_t stopLine = 7;

    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// A screen's own glyphs: a font a program loaded into the adapter's character
// generator, or a piece's. Copies of a screen share them; two compare equal when
// they hold the same glyphs, so that a screen read again with the same font is no
// change.
class ScreenFont {
public:
    ScreenFont() = default;
    explicit ScreenFont(Font font) : font_(std::make_shared<const Font>(std::move(font))) {}

    // The font, or none: the front end's font draws the screen.
    [[nodiscard]] const Font* Get() const { return font_.get(); }

    friend bool operator==(const ScreenFont& a, const ScreenFont& b) {
        return a.font_ == b.font_ || (a.font_ && b.font_ && *a.font_ == *b.font_);
    }

private:
    std::shared_ptr<const Font> font_;
};

// What the display shows at one moment: `Rows()` rows of `Columns()` cells, of
// page `page` in text mode `mode` (0-3 colour, 7 monochrome), bit 7 of their
// attributes doing what `bit7` says, cells `cellWidth` dots across, the attribute
// numbers 0-15 standing for `colors`. The machine's screens have the sizes of its
// text modes; a front end's own (the viewer's) have any size it needs. Cells are
// stored `Columns()` to a row, so a row compares as bytes. Every front end and
// the report read the screen through this one view.
class ShownScreen {
public:
    // The machine's usual screen: 25 rows of 80 columns, blank.
    ShownScreen() : ShownScreen(platform::kTextRows, platform::kMaxTextColumns) {}
    // `rows` rows of `columns` blank cells; a size below one counts as one.
    ShownScreen(int rows, int columns);

    uint8_t mode = 3;
    uint8_t page = 0;
    platform::AttributeBit7 bit7 = platform::AttributeBit7::Blink;
    // 9 as the VGA sets its text modes, or 8, as the sequencer's clocking mode can
    // set and as a piece's SAUCE record can ask: the glyph's dots with no ninth column.
    int cellWidth = kCellWidth;
    // The colours of the attribute numbers 0-15: the standard ones, or those the
    // adapter's palette was given.
    std::array<Rgb, 16> colors = StandardColors();
    // Shown as the 4:3 monitor showed the text screen, its pixels taller than wide,
    // as a piece's SAUCE record can ask: a front end that shows square pixels
    // stretches this screen all the same.
    bool legacyAspect = false;
    // The glyphs that draw the screen in place of the front end's font (kVgaFont, or
    // --font): of 16 lines, 256 or 512 (bit 3 of an attribute picking the second 256).
    ScreenFont font;
    Cursor cursor;

    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] int Columns() const { return columns_; }
    [[nodiscard]] bool Holds(int row, int column) const {
        return row >= 0 && row < rows_ && column >= 0 && column < columns_;
    }

    [[nodiscard]] Cell& At(int row, int column) { return cells_[Index(row, column)]; }
    [[nodiscard]] const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
    [[nodiscard]] std::span<Cell> Row(int row) {
        return std::span<Cell>(cells_).subspan(Index(row, 0), static_cast<std::size_t>(columns_));
    }
    [[nodiscard]] std::span<const Cell> Row(int row) const {
        return std::span<const Cell>(cells_).subspan(Index(row, 0), static_cast<std::size_t>(columns_));
    }
    // Every cell, row after row.
    [[nodiscard]] std::span<const Cell> Cells() const { return cells_; }

    friend bool operator==(const ShownScreen&, const ShownScreen&) = default;

private:
    [[nodiscard]] std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    int rows_;
    int columns_;
    std::vector<Cell> cells_;
};

// Whether two screens have the same size, so that their cells compare one to one.
[[nodiscard]] inline bool SameSize(const ShownScreen& a, const ShownScreen& b) {
    return a.Rows() == b.Rows() && a.Columns() == b.Columns();
}

// A block of character cells, rows and columns from 0, the last ones included.
struct CellRect {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// Every cell of `screen`.
[[nodiscard]] inline CellRect WholeScreen(const ShownScreen& screen) {
    return {0, 0, screen.Rows() - 1, screen.Columns() - 1};
}

// The shown page as the display adapter scans it out: the mode's columns, the rows
// its font gives (as many as the mode's buffer holds at most), the mode, the page
// start and the buffer's row length from the BIOS data area; the cells from the
// mode's video buffer (blank past the row length); the cursor of the displayed page
// with its shape and visibility (bit 5 of the start line hides it); what bit 7 of
// an attribute does from the attribute controller's blink enable; the colours
// through its palette registers from the DAC, the dots a character takes from the
// sequencer's clocking mode, and the 16-line glyphs a program loaded into its
// character maps (none while they hold the ROM's 8x16). A graphics mode shows as
// 25 rows of 80 blank
// cells in the standard colours.
[[nodiscard]] ShownScreen ReadShownScreen(const platform::Machine& machine);

}  // namespace display
