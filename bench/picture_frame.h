#pragma once

#include <cstdint>

#include "display/shown_screen.h"

namespace bench {

// A picture-like frame: every cell a different character, colours varying along
// each row in runs of four cells, as shaded pictures do.
inline display::ShownScreen PictureFrame() {
    display::ShownScreen frame;
    for (int row = 0; row < frame.Rows(); ++row) {
        for (int column = 0; column < frame.Columns(); ++column) {
            const auto run = static_cast<uint8_t>(row + column / 4);
            frame.At(row, column) = {static_cast<uint8_t>(0xB0 + (row * 7 + column) % 48),
                                     static_cast<uint8_t>((run * 5 % 8) << 4 | (run * 3 % 15 + 1))};
        }
    }
    return frame;
}

}  // namespace bench
