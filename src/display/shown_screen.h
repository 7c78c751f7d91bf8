#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "platform/attribute_controller.h"
#include "platform/text_modes.h"

namespace platform {
class Machine;
}

namespace display {

inline constexpr int kScreenRows = platform::kTextRows;
inline constexpr int kMaxColumns = platform::kMaxTextColumns;
inline constexpr uint8_t kMonochromeMode = platform::kMonochromeMode;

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
    uint8_t row = 0;
    uint8_t column = 0;
    bool visible = false;
    uint8_t startLine = 6;
    uint8_t stopLine = 7;

    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// What the display shows at one moment: 25 rows of `width` cells of page `page`
// in text mode `mode` (0-3 colour, 7 monochrome), bit 7 of their attributes doing
// what `bit7` says. Cells are stored 80 to a row whatever the width; a width above 80
// counts as 80. Every front end and the report read the screen through this one view.
struct ShownScreen {
    uint8_t mode = 3;
    uint8_t width = kMaxColumns;
    uint8_t page = 0;
    platform::AttributeBit7 bit7 = platform::AttributeBit7::Blink;
    std::array<Cell, kScreenRows * kMaxColumns> cells{};
    Cursor cursor;

    [[nodiscard]] Cell& At(int row, int column) { return cells[row * kMaxColumns + column]; }
    [[nodiscard]] const Cell& At(int row, int column) const { return cells[row * kMaxColumns + column]; }

    friend bool operator==(const ShownScreen&, const ShownScreen&) = default;
};

// The columns the screen shows: its width, at most 80.
[[nodiscard]] inline int ShownColumns(const ShownScreen& screen) {
    return screen.width < kMaxColumns ? screen.width : kMaxColumns;
}

// A block of character cells, rows and columns from 0, the last ones included.
struct CellRect {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = kScreenRows - 1;
    int lastColumn = kMaxColumns - 1;

    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The shown page as the display adapter scans it out: the mode, the width and the
// page start from the BIOS data area, the cells from the mode's video buffer, the
// cursor of the displayed page with its shape and visibility (bit 5 of the start
// line hides it), and what bit 7 of an attribute does from the attribute
// controller's blink enable. A graphics mode shows as blank cells.
[[nodiscard]] ShownScreen ReadShownScreen(const platform::Machine& machine);

}  // namespace display
