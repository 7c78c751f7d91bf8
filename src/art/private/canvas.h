#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "art/piece.h"
#include "art/private/exact_colors.h"

namespace art {

// The screen that a stream format (ANSI, PCBoard, text, TundraDraw, IDF) writes on,
// a character at the cursor at a time: `width` columns and as many rows as have
// been written to. The cursor stays inside the columns and between row 0 and
// kMaxHeight; writing a character at row kMaxHeight is an ArtError.
//
// No operation costs more than the cells it writes or blanks: the canvas knows
// which rows hold written cells and between which columns, so that an erase or a
// clear visits only those, and a clear keeps its rows' storage (blank) for the
// rows written after it. A file therefore reads in time linear in its bytes,
// however its erases and moves are laid out.
//
// Its cells are the video buffer's (display::Cell), or for the readers of exact
// colours ColoredCell; a new or blanked cell is `CellType{}`.
template <typename CellType>
class BasicCanvas {
public:
    explicit BasicCanvas(int width) : grid_(width, 0) {}

    // Writes the cell at the cursor and moves the cursor on, to the start of the
    // next row from the last column.
    void Put(const CellType& cell);
    // Put `count` times.
    void PutRepeated(const CellType& cell, int count);

    void CarriageReturn() { column_ = 0; }
    void LineFeed() { MoveTo(row_ + 1, 0); }
    // To the next column that is a multiple of 8, or the last.
    void Tab() { MoveTo(row_, (column_ / 8 + 1) * 8); }
    void MoveBy(int rows, int columns) { MoveTo(row_ + rows, column_ + columns); }
    // Held to the canvas: columns 0 to width - 1, rows 0 to kMaxHeight.
    void MoveTo(int row, int column);
    [[nodiscard]] int Row() const { return row_; }
    [[nodiscard]] int Column() const { return column_; }

    // Blanks the cells from the cursor to the end (`Part::ToEnd`), from the start
    // to the cursor, or all, of the row or of the canvas; only rows already written
    // are touched. Erasing all of the canvas leaves it without rows, the cursor at
    // its start.
    enum class Part : uint8_t { ToEnd, FromStart, All };
    void EraseRow(Part part);
    void EraseCanvas(Part part);

    void SaveCursor() { saved_ = {row_, column_}; }
    void RestoreCursor() { MoveTo(saved_.row, saved_.column); }

    // The grid as it stands: every row the canvas has had, those from Height() on
    // blank.
    [[nodiscard]] const BasicCellGrid<CellType>& Grid() const { return grid_; }
    [[nodiscard]] int Height() const { return height_; }
    // The cells written or blanked since the last call, within one rectangle.
    [[nodiscard]] CellRect TakeChanged() { return std::exchange(changed_, {}); }

    [[nodiscard]] BasicCellGrid<CellType> Take() &&;

private:
    struct Position {
        int row = 0;
        int column = 0;
    };
    // The columns of a row between which it may hold other than blanks.
    struct Written {
        int begin = 0;
        int end = 0;
        [[nodiscard]] bool Empty() const { return begin >= end; }
    };
    // Makes the canvas `row` + 1 rows high at least.
    void Reach(int row);
    // Marks columns [begin, end) of the cursor's row written.
    void MarkWritten(int begin, int end);
    // Blanks columns [begin, end) of `row` where it was written.
    void Blank(int row, int begin, int end);
    // Blanks the rows [first, last).
    void BlankRows(int first, int last);

    // Its height is the most rows the canvas has had; the rows from height_ on are
    // blank.
    BasicCellGrid<CellType> grid_;
    int height_ = 0;
    std::vector<Written> written_;  // a row of grid_ each
    std::set<int> writtenRows_;     // the rows whose Written is not empty
    int row_ = 0;
    int column_ = 0;
    Position saved_;
    CellRect changed_;
};

using Canvas = BasicCanvas<display::Cell>;
using ColoredCanvas = BasicCanvas<ColoredCell>;

}  // namespace art
