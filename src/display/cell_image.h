#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/font.h"
#include "display/palette.h"
#include "display/pixel_renderer.h"
#include "display/shown_screen.h"
#include "platform/attribute_controller.h"

namespace display {

// A grid of cells of any size (up to the art floor's bounds) drawn as the adapter
// draws its text screen, a line of pixels at a time, so that an image of a piece
// far taller than any screen never has to be held whole: each pixel is the number
// (0-15) of its colour in the drawing's `colors`, each cell as many lines as the
// drawing's font has in a glyph. With the legacy aspect each line
// of the image is the cell line nearest to it, so that every pixel keeps one of
// the sixteen colours.
class CellImage {
public:
    // `cells` holds `rows` rows of `columns` cells, and must outlive the image.
    CellImage(std::span<const Cell> cells, int columns, int rows, const CellDrawing& drawing,
              BlinkPhase phase = kBlinkShown);

    [[nodiscard]] int Width() const { return columns_ * drawing_.cellWidth; }
    [[nodiscard]] int Height() const;
    [[nodiscard]] const CellDrawing& Drawing() const { return drawing_; }

    // The Width() colour numbers of line `y` (0 to Height() - 1). Lines asked for
    // in order cost one cell row's drawing per row.
    [[nodiscard]] std::span<const uint8_t> Line(int y);
    // The first line of the image that shows cell row `row` (0 to the rows; the
    // rows themselves for the end of the last).
    [[nodiscard]] int FirstLineOf(int row) const;

private:
    [[nodiscard]] int CellHeight() const { return drawing_.font->GlyphHeight(); }
    void DrawRow(int row);

    std::span<const Cell> cells_;
    int columns_;
    int rows_;
    CellDrawing drawing_;
    BlinkPhase phase_;
    int drawnRow_ = -1;
    std::vector<uint8_t> rowPixels_;  // kCellHeight lines of the drawn row
};

}  // namespace display
