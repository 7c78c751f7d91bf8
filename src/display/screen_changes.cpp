#include "display/screen_changes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "display/attribute_look.h"
#include "display/cursor_shape.h"

namespace display {
namespace {

// Where the cursor is drawn and with which lines, when it is drawn.
struct DrawnCursor {
    int row = 0;
    int column = 0;
    CursorLines lines;

    friend bool operator==(const DrawnCursor&, const DrawnCursor&) = default;
};

std::optional<DrawnCursor> DrawnCursorOf(const ShownScreen& screen, BlinkPhase phase) {
    const std::optional<CursorLines> lines = CursorLinesOf(screen);
    if (!lines || !phase.cursorShown) return std::nullopt;
    return DrawnCursor{screen.cursor.row, screen.cursor.column, *lines};
}

}  // namespace

ScreenChanges::ScreenChanges(const ShownScreen& before, BlinkPhase beforePhase, const ShownScreen& now,
                             BlinkPhase nowPhase) {
    Find(before, beforePhase, now, nowPhase);
}

void ScreenChanges::Find(const ShownScreen& before, BlinkPhase beforePhase, const ShownScreen& now,
                         BlinkPhase nowPhase) {
    // The storage of the last finding is kept, so that finding again costs no allocation.
    columns_ = static_cast<std::size_t>(now.Columns());
    cells_.assign(static_cast<std::size_t>(now.Rows()) * columns_, false);
    rows_.assign(static_cast<std::size_t>(now.Rows()), {-1, -1});
    block_.reset();
    const bool everyCell = !SameSize(before, now) || before.mode != now.mode || before.bit7 != now.bit7 ||
                           before.cellWidth != now.cellWidth || before.colors != now.colors ||
                           before.font != now.font;
    const bool charactersBlinked = beforePhase.charactersShown != nowPhase.charactersShown;
    const int columns = now.Columns();
    for (int row = 0; row < now.Rows(); ++row) {
        const Cell* is = now.Row(row).data();
        if (everyCell) {
            for (int column = 0; column < columns; ++column) Add(row, column);
            continue;
        }
        const Cell* was = before.Row(row).data();
        // Most rows of most changes are as they were; compare them whole first.
        if (!charactersBlinked && std::memcmp(was, is, static_cast<std::size_t>(columns) * sizeof(Cell)) == 0) {
            continue;
        }
        for (int column = 0; column < columns; ++column) {
            if (was[column] != is[column] ||
                (charactersBlinked && LookOf(now.mode, now.bit7, is[column].attribute).blink)) {
                Add(row, column);
            }
        }
    }
    const std::optional<DrawnCursor> cursorBefore = DrawnCursorOf(before, beforePhase);
    const std::optional<DrawnCursor> cursorNow = DrawnCursorOf(now, nowPhase);
    cursorChanged_ = cursorBefore != cursorNow;
    if (!cursorChanged_) return;
    // The cursor's cells are drawn again, though their characters may be as they were;
    // a cursor on a screen of another size is all drawn over already.
    for (const std::optional<DrawnCursor>& cursor : {cursorBefore, cursorNow}) {
        if (cursor && now.Holds(cursor->row, cursor->column)) Extend(cursor->row, cursor->column);
    }
}

void ScreenChanges::Add(int row, int column) {
    cells_[static_cast<std::size_t>(row) * columns_ + static_cast<std::size_t>(column)] = true;
    std::pair<int, int>& columns = rows_[static_cast<std::size_t>(row)];
    if (columns.first < 0) columns.first = column;
    columns.second = column;
    Extend(row, column);
}

void ScreenChanges::Extend(int row, int column) {
    if (!block_) {
        block_ = CellRect{row, column, row, column};
        return;
    }
    block_->firstRow = std::min(block_->firstRow, row);
    block_->lastRow = std::max(block_->lastRow, row);
    block_->firstColumn = std::min(block_->firstColumn, column);
    block_->lastColumn = std::max(block_->lastColumn, column);
}

std::optional<PixelRect> ShownFrame::Show(const ShownScreen& screen, BlinkPhase phase) {
    if (!shown_ || FrameOf(*shown_) != FrameOf(screen)) {
        RenderPixels(screen, phase, font_, frame_);
        shown_ = screen;
        phase_ = phase;
        return WholeFrame(frame_);
    }
    if (*shown_ == screen && phase_ == phase) return std::nullopt;
    changes_.Find(*shown_, phase_, screen, phase);
    shown_ = screen;
    phase_ = phase;
    if (!changes_.Block()) return std::nullopt;
    RenderPixels(screen, phase, font_, frame_, *changes_.Block());
    return PixelsOf(screen, *changes_.Block());
}

}  // namespace display
