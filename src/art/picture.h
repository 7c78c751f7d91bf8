#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "art/piece.h"
#include "display/shown_screen.h"
#include "platform/attribute_controller.h"
#include "platform/text_modes.h"

namespace art {

struct PictureOptions {
    // The BIOS text mode of the screen the picture is for (platform::kTextModes).
    uint8_t videoMode = 3;
    // The piece's row (from 0) at the top of the screen.
    int firstRow = 0;
    // What bit 7 of an attribute does on the screen: where it blinks, a piece's
    // bright backgrounds (iCE colours) blink; where it is the background's intensity
    // (--ice), a piece's blinking characters show bright backgrounds. Either is noted.
    platform::AttributeBit7 bit7 = platform::AttributeBit7::Blink;
};

// A screen of the show made from a piece: 25 rows of 40 or 80 cells, as the
// picture file's payload lays them out in the video buffer.
struct Picture {
    uint8_t videoMode = 3;
    int columns = platform::kMaxTextColumns;
    std::vector<display::Cell> cells;  // platform::kTextRows rows of `columns` cells
    // What the screen shows otherwise than the piece, one phrase each without a
    // final period, for the caller to show: "cut from 160 to 80 columns", "padded
    // from 12 to 25 rows with blanks", the palette, font and iCE colours it cannot
    // show, and each attribute that picture_file::MakeLoadable changed.
    std::vector<std::string> notes;
    // Its bright backgrounds (the piece's iCE colours) blink on this screen, as bit
    // 7 of an attribute does where it blinks: a screen whose bit 7 is the
    // background's intensity would show them (NeedsIceColoursNote).
    bool needsIceColors = false;

    [[nodiscard]] const display::Cell& At(int row, int column) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
    // The segment of its mode's video buffer.
    [[nodiscard]] uint16_t Segment() const;
    // The cells as the video buffer holds them: character, attribute, row after row.
    [[nodiscard]] std::vector<uint8_t> Payload() const;
    // The picture file: FDh, the segment, offset 0 and the payload's length as
    // little-endian words, then the payload.
    [[nodiscard]] std::vector<uint8_t> MemoryImage() const;
};

// The screen that shows `piece` from row `options.firstRow`: a wider piece is cut
// at the screen's right edge, a narrower one and the rows below its last are
// filled with blanks (20h in 07h). A palette of the piece's own shows as the
// nearest of the adapter's sixteen colours (of its eight, for backgrounds where
// bit 7 blinks); in mode 7 each attribute becomes the monochrome adapter's normal
// (07h), bright (0Fh), reverse (70h) or nothing (00h), whichever looks nearest,
// with its blink bit. The cells are those of a file that the loader reads whole
// (picture_file::MakeLoadable). Throws ArtError for a video mode that is no text
// mode, or a first row that is not in the piece (row 0 of a piece without rows is).
[[nodiscard]] Picture MakePicture(const Piece& piece, const PictureOptions& options = {});

// What every host says of a picture that needs iCE colours, with `howToShow`, the
// host's way to show bit 7 as the background's intensity: "needs iCE colours: --ice
// shows its bright backgrounds instead of blinking".
[[nodiscard]] std::string NeedsIceColoursNote(std::string_view howToShow);

// The attribute of the adapter's colours that shows each attribute of the piece's:
// itself, or where the piece has a palette of its own, the nearest of the adapter's
// sixteen colours (of its eight, for backgrounds where bit 7 blinks), as MakePicture
// shows it.
[[nodiscard]] std::array<uint8_t, 256> AdapterAttributes(const Piece& piece);

// How many screens of 25 rows the piece fills: 1 for a piece of no rows.
[[nodiscard]] int PageCount(const Piece& piece);

// Every page, MakePicture from rows 0, 25, 50 and on.
[[nodiscard]] std::vector<Picture> MakePages(const Piece& piece, uint8_t videoMode = 3);

}  // namespace art
