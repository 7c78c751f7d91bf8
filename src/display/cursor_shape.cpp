#include "display/cursor_shape.h"

#include <algorithm>

#include "display/pixel_renderer.h"

namespace display {
namespace {

constexpr int kLastLine = kCellHeight - 1;
// The top lines a short cursor keeps as given.
constexpr int kTopLines = 4;
// A cursor of this many lines or more reaches down to the cell's last line.
constexpr int kTallCursorLines = 4;
// A tall cursor starting below this line starts in the middle of the cell.
constexpr int kLastTopStart = 2;

}  // namespace

CursorLines EmulatedCursorLines(uint8_t start, uint8_t stop) {
    if (start > stop) return stop == 0 ? CursorLines{start, stop} : CursorLines{stop, kLastLine};
    if (stop < kTopLines) return {start, stop};
    if (stop - start + 1 >= kTallCursorLines) return {start <= kLastTopStart ? start : kCellHeight / 2, kLastLine};
    return {kLastLine - 1 - (stop - start), kLastLine - 1};
}

std::optional<CursorLines> CursorLinesOf(const ShownScreen& screen) {
    const Cursor& cursor = screen.cursor;
    if (!cursor.visible || !screen.Holds(cursor.row, cursor.column)) return std::nullopt;
    CursorLines lines = EmulatedCursorLines(cursor.startLine, cursor.stopLine);
    lines.last = std::min(lines.last, kLastLine);
    if (lines.first > lines.last) return std::nullopt;
    return lines;
}

}  // namespace display
