#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "display/attribute_look.h"
#include "display/pixel_renderer.h"
#include "display/shown_screen.h"

namespace display {

// Draws `cells`, a row of them, as `drawing` shows them in `phase`: a line of
// pixels for each line of the font's glyphs from `pixels`, `pitch` bytes apart, each cell `drawing.cellWidth` dots of
// `kDotPixels` pixels across, a pixel the `Pixel` that `pixelOf` gives its colour
// number (0-15). The one place where cells become dots, for a frame's RGBA pixels
// and for an image's colour numbers alike.
template <typename Pixel, int kDotPixels>
void PaintCellRow(std::span<const Cell> cells, const CellDrawing& drawing, BlinkPhase phase,
                  const std::array<Pixel, 16>& pixelOf, uint8_t* pixels, std::size_t pitch) {
    // Bit 8 is a cell's leftmost dot; an 8-dot cell leaves out bit 0, the ninth.
    const int firstDot = kCellWidth - 1;
    const int lastDot = kCellWidth - drawing.cellWidth;
    const std::size_t cellBytes = static_cast<std::size_t>(drawing.cellWidth * kDotPixels) * sizeof(Pixel);
    for (const Cell cell : cells) {
        const AttributeLook look = LookOf(drawing.mode, drawing.bit7, cell.attribute);
        const Pixel foreground = pixelOf[look.foreground];
        const Pixel background = pixelOf[look.background];
        for (int line = 0; line < drawing.font->GlyphHeight(); ++line) {
            const unsigned dots = CellLineDots(*drawing.font, cell, look, phase, line);
            uint8_t* pixel = pixels + static_cast<std::size_t>(line) * pitch;
            for (int dot = firstDot; dot >= lastDot; --dot) {
                const Pixel& value = (dots >> dot & 1) ? foreground : background;
                for (int repeat = 0; repeat < kDotPixels; ++repeat) {
                    std::memcpy(pixel, &value, sizeof(Pixel));
                    pixel += sizeof(Pixel);
                }
            }
        }
        pixels += cellBytes;
    }
}

}  // namespace display
