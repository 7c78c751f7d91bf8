#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/music.h"
#include "art/sauce.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/shown_screen.h"
#include "platform/dac.h"

namespace art {

// Input that is no piece of the format it is read as, or that goes past a bound of
// this library. The message says what is wrong in words for the user, without the
// file's name, which the caller adds.
class ArtError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bounds of every piece, whatever its format says: a wider or taller piece is an
// ArtError, so that no file, however small, makes a reader take more than
// kMaxWidth * kMaxHeight cells (16 MiB).
inline constexpr int kMaxWidth = 1024;
inline constexpr int kMaxHeight = 8192;

// The formats of the art world that this library reads, a row each in the table
// of formats (art/formats.h).
enum class Format : uint8_t {
    Ansi,     // .ANS: text in CP437 (or UTF-8) with ANSI escape sequences
    PcBoard,  // .PCB: text with PCBoard's @X colour codes
    Binary,   // .BIN: character/attribute pairs, the video buffer's own form
    XBin,     // .XB: a header, then an optional palette and font, then cells
    Artworx,  // .ADF: a 64-colour palette, a font, then cells 80 to a row
    IceDraw,  // .IDF: a header, run-length cells, a font and a palette
    Tundra,   // .TND: characters with 24-bit colours
    Text,     // .TXT, .ASC, .NFO, .DIZ: plain text in attribute 07h
    Avatar,   // .AVT: text with Avatar/0's control codes
    Renegade, // text with Renegade's |00-|23 pipe colour codes
    CtrlA,    // text with Ctrl-A colour codes
    Wildcat,  // .BBS: text with Wildcat's @XX@ colour codes
    Wwiv,     // text with WWIV's heart codes (^C and a digit)
};

// A rectangle of cells, `Width()` to a row, stored row after row. A new cell is
// `CellType{}`. Every grid keeps to the bounds of a piece.
void CheckGridBounds(int width, int height);

template <typename CellType>
class BasicCellGrid {
public:
    BasicCellGrid() = default;
    // Throws ArtError when `width` is outside 1..kMaxWidth or `height` outside
    // 0..kMaxHeight, as CheckBounds does.
    BasicCellGrid(int width, int height) : width_(width) {
        CheckBounds(width, height);
        SetHeight(height);
    }
    static void CheckBounds(int width, int height) { CheckGridBounds(width, height); }

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] CellType& At(int row, int column) { return cells_[Index(row, column)]; }
    [[nodiscard]] const CellType& At(int row, int column) const { return cells_[Index(row, column)]; }
    [[nodiscard]] std::span<const CellType> Row(int row) const {
        return std::span<const CellType>(cells_).subspan(Index(row, 0), static_cast<std::size_t>(width_));
    }
    [[nodiscard]] const std::vector<CellType>& Cells() const { return cells_; }

    // Grows or shrinks the grid to `height` rows, new rows blank. Throws ArtError
    // past kMaxHeight.
    void SetHeight(int height) {
        CheckBounds(width_, height);
        height_ = height;
        cells_.resize(Index(height, 0));
    }

    friend bool operator==(const BasicCellGrid&, const BasicCellGrid&) = default;

private:
    [[nodiscard]] std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column);
    }

    int width_ = 80;
    int height_ = 0;
    std::vector<CellType> cells_;
};

// The cells of a piece: each the video buffer's, a CP437 character code and an
// attribute (bits 0-3 foreground, 4-6 background, 7 blink or, with iCE colours,
// bright background). A new cell is a blank, 20h in attribute 07h.
using CellGrid = BasicCellGrid<display::Cell>;

// Rows [top, bottom) and columns [left, right) of a grid of cells.
struct CellRect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    [[nodiscard]] bool Empty() const { return top >= bottom || left >= right; }
    // Grows to hold columns [begin, end) of `row` too.
    void Add(int row, int begin, int end);

    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// A font of its own that a piece carries: 256 glyphs, or 512 for an XBin whose
// attribute bit 3 picks the second half, of 1-32 rows, as the display draws one.
using Font = display::Font;

// The sixteen colours a piece's attributes stand for, when it brings its own, as
// the DAC holds colours (6 bits a component).
using Palette = std::array<platform::DacColor, 16>;

// A piece of text-mode art as read from its file: the cells and what the piece says
// about how to show them.
struct Piece {
    Format format = Format::Ansi;
    CellGrid cells;
    // Bit 7 of an attribute is a bright background instead of blink.
    bool iceColors = false;
    // The font the piece was drawn for, by name (SAUCE's TInfoS, such as "IBM VGA"),
    // or empty.
    std::string fontName;
    std::optional<Palette> palette;
    std::optional<Font> font;
    std::optional<Sauce> sauce;
    // The ANSI music strings in the piece's text, in order, which show nothing.
    std::vector<MusicString> music;
    // What the reader passed over or made of doubtful input, one sentence each
    // without a final period, for the caller to show ("the file ends inside an
    // escape sequence, which is left out").
    std::vector<std::string> notes;
};

}  // namespace art
