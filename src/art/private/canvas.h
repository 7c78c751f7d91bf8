#pragma once

#include <cstdint>

#include "art/piece.h"

namespace art {

// The screen that a stream format (ANSI, PCBoard, text, TundraDraw, IDF) writes on,
// a character at the cursor at a time: `width` columns and as many rows as have
// been written to. The cursor stays inside the columns and between row 0 and
// kMaxHeight; writing a character at row kMaxHeight is an ArtError.
class Canvas {
public:
    explicit Canvas(int width) : grid_(width, 0) {}

    // Writes the cell at the cursor and moves the cursor on, to the start of the
    // next row from the last column.
    void Put(display::Cell cell);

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

    [[nodiscard]] CellGrid Take() && { return std::move(grid_); }

private:
    struct Position {
        int row = 0;
        int column = 0;
    };
    void Blank(int row, int fromColumn, int toColumn);

    CellGrid grid_;
    int row_ = 0;
    int column_ = 0;
    Position saved_;
};

}  // namespace art
