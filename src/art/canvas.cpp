#include "art/private/canvas.h"

#include <algorithm>
#include <string>

namespace art {

template <typename CellType>
void BasicCanvas<CellType>::Reach(int row) {
    if (row >= kMaxHeight) {
        throw ArtError("the piece goes on past row " + std::to_string(kMaxHeight) + ", the most a piece may have");
    }
    if (row >= grid_.Height()) {
        grid_.SetHeight(row + 1);
        written_.resize(static_cast<std::size_t>(row) + 1);
    }
    height_ = std::max(height_, row + 1);
}

template <typename CellType>
void BasicCanvas<CellType>::MarkWritten(int begin, int end) {
    changed_.Add(row_, begin, end);
    Written& written = written_[static_cast<std::size_t>(row_)];
    if (written.Empty()) {
        written = {begin, end};
        writtenRows_.insert(row_);
    } else {
        written = {std::min(written.begin, begin), std::max(written.end, end)};
    }
}

template <typename CellType>
void BasicCanvas<CellType>::Put(const CellType& cell) {
    Reach(row_);
    grid_.At(row_, column_) = cell;
    MarkWritten(column_, column_ + 1);
    if (++column_ == grid_.Width()) {
        column_ = 0;
        ++row_;
    }
}

template <typename CellType>
void BasicCanvas<CellType>::PutRepeated(const CellType& cell, int count) {
    while (count > 0) {
        Reach(row_);
        const int end = std::min(grid_.Width(), column_ + count);
        std::fill_n(&grid_.At(row_, column_), end - column_, cell);
        MarkWritten(column_, end);
        count -= end - column_;
        column_ = end;
        if (column_ == grid_.Width()) {
            column_ = 0;
            ++row_;
        }
    }
}

template <typename CellType>
void BasicCanvas<CellType>::MoveTo(int row, int column) {
    row_ = std::clamp(row, 0, kMaxHeight);
    column_ = std::clamp(column, 0, grid_.Width() - 1);
}

template <typename CellType>
void BasicCanvas<CellType>::Blank(int row, int begin, int end) {
    if (row >= height_) return;
    Written& written = written_[static_cast<std::size_t>(row)];
    begin = std::max(begin, written.begin);
    end = std::min(end, written.end);
    if (begin >= end) return;
    std::fill_n(&grid_.At(row, begin), end - begin, CellType{});
    changed_.Add(row, begin, end);
    // A row's erases reach one end of it or both, so what stays written is one run.
    if (begin == written.begin) written.begin = end;
    if (end == written.end) written.end = begin;
    if (written.Empty()) {
        written = {};
        writtenRows_.erase(row);
    }
}

template <typename CellType>
void BasicCanvas<CellType>::BlankRows(int first, int last) {
    for (auto row = writtenRows_.lower_bound(first); row != writtenRows_.end() && *row < last;) {
        const int blanked = *row++;  // Blank takes it out of writtenRows_
        Blank(blanked, 0, grid_.Width());
    }
}

template <typename CellType>
void BasicCanvas<CellType>::EraseRow(Part part) {
    switch (part) {
        case Part::ToEnd: Blank(row_, column_, grid_.Width()); break;
        case Part::FromStart: Blank(row_, 0, column_ + 1); break;
        case Part::All: Blank(row_, 0, grid_.Width()); break;
    }
}

template <typename CellType>
void BasicCanvas<CellType>::EraseCanvas(Part part) {
    switch (part) {
        case Part::ToEnd:
            EraseRow(Part::ToEnd);
            BlankRows(row_ + 1, height_);
            break;
        case Part::FromStart:
            BlankRows(0, row_);
            EraseRow(Part::FromStart);
            break;
        case Part::All:
            BlankRows(0, height_);
            height_ = 0;
            MoveTo(0, 0);
            break;
    }
}

template <typename CellType>
BasicCellGrid<CellType> BasicCanvas<CellType>::Take() && {
    grid_.SetHeight(height_);
    return std::move(grid_);
}

template class BasicCanvas<display::Cell>;
template class BasicCanvas<ColoredCell>;

}  // namespace art
