#include "art/private/canvas.h"

#include <algorithm>
#include <string>

namespace art {

void Canvas::Put(display::Cell cell) {
    if (row_ >= kMaxHeight) {
        throw ArtError("the piece goes on past row " + std::to_string(kMaxHeight) + ", the most a piece may have");
    }
    if (row_ >= grid_.Height()) grid_.SetHeight(row_ + 1);
    grid_.At(row_, column_) = cell;
    if (++column_ == grid_.Width()) {
        column_ = 0;
        ++row_;
    }
}

void Canvas::MoveTo(int row, int column) {
    row_ = std::clamp(row, 0, kMaxHeight);
    column_ = std::clamp(column, 0, grid_.Width() - 1);
}

void Canvas::Blank(int row, int fromColumn, int toColumn) {
    if (row >= grid_.Height()) return;
    for (int column = fromColumn; column < toColumn; ++column) grid_.At(row, column) = display::Cell{};
}

void Canvas::EraseRow(Part part) {
    switch (part) {
        case Part::ToEnd: Blank(row_, column_, grid_.Width()); break;
        case Part::FromStart: Blank(row_, 0, column_ + 1); break;
        case Part::All: Blank(row_, 0, grid_.Width()); break;
    }
}

void Canvas::EraseCanvas(Part part) {
    switch (part) {
        case Part::ToEnd:
            EraseRow(Part::ToEnd);
            for (int row = row_ + 1; row < grid_.Height(); ++row) Blank(row, 0, grid_.Width());
            break;
        case Part::FromStart:
            for (int row = 0; row < std::min(row_, grid_.Height()); ++row) Blank(row, 0, grid_.Width());
            EraseRow(Part::FromStart);
            break;
        case Part::All:
            grid_.SetHeight(0);
            MoveTo(0, 0);
            break;
    }
}

}  // namespace art
