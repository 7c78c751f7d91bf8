#pragma once

// The readable source a picture is made from.
//
// A source is UTF-8 text in three sections, each begun by a line that holds only its
// name; lines outside the grids that are blank or begin with '#' are comments.
//
//   glyphs    the next 25 lines are the screen's rows: up to as many characters as
//             the screen has columns, every one a glyph of the adapter's character
//             set (code page 437); a shorter row is filled up with blanks
//   colours   the next 25 lines give each cell's colour: one key a column
//   legend    one line a key: the key character, its attribute as two hexadecimal
//             digits (background, then foreground), and any words describing it

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace picture_tool {

// A mistake in a source. The message names the line, and for a cell the grid's row
// and the column (all from 1), the key or glyph at fault and the count found
// against the count wanted.
class SourceError : public std::runtime_error {
public:
    SourceError(int line, const std::string& what);
};

// The screen as the video buffer holds it, a character and an attribute a cell, 25
// rows of `columns` cells. Throws SourceError.
[[nodiscard]] std::vector<uint8_t> ReadPictureSource(std::istream& in, int columns);

}  // namespace picture_tool
