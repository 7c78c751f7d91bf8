#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "art/piece.h"
#include "display/palette.h"
#include "platform/dac.h"

namespace art {

// A number for each colour that the cells of a piece of exact colours (24-bit,
// or the terminal's 256) take: 0-15 the adapter's sixteen, which the attributes
// of a piece without colours of its own name, and from 16 on every other colour
// in the order it comes, each as a DAC colour.
class ColorTable {
public:
    static constexpr uint32_t kAdapterColors = 16;

    ColorTable();

    // The number of the colour; an adapter's colour has its own.
    [[nodiscard]] uint32_t NumberOf(platform::DacColor color);
    [[nodiscard]] uint32_t NumberOf(display::Rgb color) { return NumberOf(display::DacColorOf(color)); }
    [[nodiscard]] const platform::DacColor& ColorOf(uint32_t number) const { return colors_[number]; }
    [[nodiscard]] std::size_t Size() const { return colors_.size(); }

private:
    static uint32_t Key(platform::DacColor color) {
        return uint32_t{color.red} << 12 | uint32_t{color.green} << 6 | color.blue;
    }

    std::vector<platform::DacColor> colors_;
    std::unordered_map<uint32_t, uint32_t> numbers_;
};

// A cell whose colours are numbers of a ColorTable. A new cell is a blank, 20h in
// the colours of attribute 07h.
struct ColoredCell {
    uint8_t character = 0x20;
    uint32_t foreground = 7;
    uint32_t background = 0;

    friend bool operator==(const ColoredCell&, const ColoredCell&) = default;
};

// The piece's cells made of `cells`, each colour its attribute's number 0-15:
// the adapter's own where the cells show none but its colours (and then no
// palette), else the piece's palette of the colours the cells show, the sixteen
// most used of them kept exactly and each other one shown as the nearest of
// those, with a note. A cell shows its foreground unless its character is a
// blank (00h, 20h, FFh) and its background unless it is the full block (DBh). An adapter's colour keeps its number where it stays, and without
// `iceColors` a background of it from 8 up (a blinking one) keeps the colour of
// the number 8 below it too; the others take the numbers left, those of
// backgrounds first, from 0 up, so that as few backgrounds as may be need iCE
// colours. Tells whether a background of a colour of the piece's own got a
// number from 8 up, which only iCE colours show, and the number that each colour
// of the table got, those the cells do not show (as one overwritten) the nearest.
struct TakenColors {
    bool ownBackgroundBright = false;
    std::vector<uint8_t> numbers;  // a colour of the table each
};
[[nodiscard]] TakenColors TakeColoredCells(const BasicCellGrid<ColoredCell>& cells, const ColorTable& table,
                                           bool iceColors, Piece& piece);

// The cell of the video buffer that `cell` is when its colours take `numbers`
// (TakenColors::numbers).
[[nodiscard]] inline display::Cell CellOfNumbers(const ColoredCell& cell, std::span<const uint8_t> numbers) {
    return {cell.character, static_cast<uint8_t>(numbers[cell.background] << 4 | numbers[cell.foreground])};
}

}  // namespace art
