#include "display/cell_image.h"

#include <algorithm>

#include "display/attribute_look.h"
#include "display/private/paint_cells.h"

namespace display {
namespace {

// The legacy monitor's stretch of the text screen's height: 400 lines shown as the
// 540 (9-dot) or 480 (8-dot) that square pixels would take at 4:3.
PixelAspect StretchOf(const CellDrawing& drawing) {
    return drawing.legacyAspect ? MonitorPixelAspect(drawing.cellWidth) : PixelAspect{};
}

// Each pixel of the image is its colour's number.
constexpr std::array<uint8_t, 16> kColorNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

CellImage::CellImage(std::span<const Cell> cells, int columns, int rows, const CellDrawing& drawing,
                     BlinkPhase phase)
    : cells_(cells), columns_(columns), rows_(rows), drawing_(drawing), phase_(phase),
      rowPixels_(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(CellHeight())) {}

int CellImage::Height() const {
    const PixelAspect stretch = StretchOf(drawing_);
    const int64_t lines = int64_t{rows_} * CellHeight();
    return static_cast<int>((lines * stretch.tall + stretch.wide / 2) / stretch.wide);
}

std::span<const uint8_t> CellImage::Line(int y) {
    const PixelAspect stretch = StretchOf(drawing_);
    // The cell line under the middle of image line y.
    const int64_t cellLine = std::min<int64_t>((int64_t{2} * y + 1) * stretch.wide / (2 * stretch.tall),
                                               int64_t{rows_} * CellHeight() - 1);
    const int row = static_cast<int>(cellLine / CellHeight());
    if (row != drawnRow_) DrawRow(row);
    const auto width = static_cast<std::size_t>(Width());
    return std::span<const uint8_t>(rowPixels_).subspan(static_cast<std::size_t>(cellLine % CellHeight()) * width,
                                                        width);
}

int CellImage::FirstLineOf(int row) const {
    if (row >= rows_) return Height();
    const PixelAspect stretch = StretchOf(drawing_);
    // The least y whose middle's cell line, as Line finds it, is the row's first:
    // (2y + 1) * wide >= 2 * tall * cellLine.
    const int64_t cellLine = int64_t{row} * CellHeight();
    const int64_t twice = 2 * stretch.tall * cellLine - stretch.wide;
    return twice <= 0 ? 0 : static_cast<int>((twice + 2 * stretch.wide - 1) / (2 * stretch.wide));
}

void CellImage::DrawRow(int row) {
    drawnRow_ = row;
    const auto columns = static_cast<std::size_t>(columns_);
    PaintCellRow<uint8_t, 1>(cells_.subspan(static_cast<std::size_t>(row) * columns, columns), drawing_, phase_,
                             kColorNumbers, rowPixels_.data(), static_cast<std::size_t>(Width()));
}

}  // namespace display
