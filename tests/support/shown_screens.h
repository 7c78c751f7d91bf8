#pragma once

#include <cstdint>

#include "display/shown_screen.h"

namespace testing_support {

// A screen of blanks in `mode` with `width` columns (25 rows), the cursor hidden, and
// one cell at row 2, column 3 (from 0) set to `character` in `attribute`.
inline display::ShownScreen OneCell(uint8_t character, uint8_t attribute, uint8_t mode = 3,
                                    int width = platform::kMaxTextColumns) {
    display::ShownScreen screen(platform::kTextRows, width);
    screen.mode = mode;
    screen.At(2, 3) = {character, attribute};
    return screen;
}

inline display::ShownScreen WithCursor(display::ShownScreen screen, uint8_t startLine, uint8_t stopLine,
                                       bool visible = true) {
    screen.cursor = {2, 3, visible, startLine, stopLine};
    return screen;
}

// `screen` with bit 7 of its attributes the background's intensity, as after
// INT 10h AX=1003h BL=00h or with --ice.
inline display::ShownScreen WithBrightBackgrounds(display::ShownScreen screen) {
    screen.bit7 = platform::AttributeBit7::BackgroundIntensity;
    return screen;
}

}  // namespace testing_support
