#include "display/cell_image.h"

#include <algorithm>

#include "display/attribute_look.h"

namespace display {
namespace {

// The legacy monitor's stretch of the text screen's height: 400 lines shown as the
// 540 (9-dot) or 480 (8-dot) that square pixels would take at 4:3, as a fraction.
struct Stretch {
    int numerator = 1;
    int denominator = 1;
};

Stretch StretchOf(const CellDrawing& drawing) {
    if (!drawing.legacyAspect) return {};
    return drawing.cellWidth == kCellWidth ? Stretch{27, 20} : Stretch{6, 5};
}

}  // namespace

std::array<Rgb, 16> CellDrawing::AdapterColors() {
    std::array<Rgb, 16> colors;
    for (std::size_t index = 0; index < colors.size(); ++index) colors[index] = PaletteColor(static_cast<uint8_t>(index));
    return colors;
}

CellImage::CellImage(std::span<const Cell> cells, int columns, int rows, const CellDrawing& drawing,
                     BlinkPhase phase)
    : cells_(cells), columns_(columns), rows_(rows), drawing_(drawing), phase_(phase),
      rowPixels_(static_cast<std::size_t>(Width()) * kCellHeight) {}

int CellImage::Height() const {
    const Stretch stretch = StretchOf(drawing_);
    const int64_t lines = int64_t{rows_} * kCellHeight;
    return static_cast<int>((lines * stretch.numerator + stretch.denominator / 2) / stretch.denominator);
}

std::span<const uint8_t> CellImage::Line(int y) {
    const Stretch stretch = StretchOf(drawing_);
    // The cell line under the middle of image line y.
    const int64_t cellLine = std::min<int64_t>((int64_t{2} * y + 1) * stretch.denominator / (2 * stretch.numerator),
                                               int64_t{rows_} * kCellHeight - 1);
    const int row = static_cast<int>(cellLine / kCellHeight);
    if (row != drawnRow_) DrawRow(row);
    const auto width = static_cast<std::size_t>(Width());
    return std::span<const uint8_t>(rowPixels_).subspan(static_cast<std::size_t>(cellLine % kCellHeight) * width,
                                                        width);
}

void CellImage::DrawRow(int row) {
    drawnRow_ = row;
    const auto width = static_cast<std::size_t>(Width());
    const int cellWidth = drawing_.cellWidth;
    // Bit 8 is a cell's leftmost dot; an 8-dot cell leaves out bit 0, the ninth.
    const int firstDot = kCellWidth - 1;
    const int lastDot = kCellWidth - cellWidth;
    for (int column = 0; column < columns_; ++column) {
        const Cell cell = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                 static_cast<std::size_t>(column)];
        const AttributeLook look = LookOf(drawing_.mode, drawing_.bit7, cell.attribute);
        uint8_t* pixels = rowPixels_.data() + static_cast<std::size_t>(column * cellWidth);
        for (int line = 0; line < kCellHeight; ++line) {
            const unsigned dots = CellLineDots(*drawing_.font, cell.character, look, phase_, line);
            uint8_t* pixel = pixels + static_cast<std::size_t>(line) * width;
            for (int dot = firstDot; dot >= lastDot; --dot) *pixel++ = (dots >> dot & 1) ? look.foreground : look.background;
        }
    }
}

}  // namespace display
