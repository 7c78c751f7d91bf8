#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/piece.h"

namespace art {

// A file made from a piece, and what it could not hold as the piece has it (one
// phrase each, without a final period).
struct WrittenFile {
    std::vector<uint8_t> bytes;
    std::vector<std::string> notes;
};

// The piece as ANSI.SYS art with a SAUCE record (its title, author, group, date
// and comments kept from the piece's own record; the width, height, iCE colours
// and font name the piece's, "IBM VGA" where it names none, which also keeps the
// text CP437 for a reader), in the fewest bytes this writer finds: per row the
// cells up to its last that is not a blank (20h in 07h), a run of blanks skipped
// with CUF where that is shorter, an attribute change as the shortest SGR of 0, 1,
// 5, 30-37 and 40-47 (bold for a bright foreground, blink for bit 7), and the way
// down to the next row that is not blank as CR and LFs (ANSI.SYS stops CUD at the
// screen's last row, but scrolls on LF). A last row of blanks
// gets one written blank, so that ReadPiece of the file gives back the same cells.
// The five characters a stream of text cannot carry (09h, 0Ah, 0Dh, 1Ah, 1Bh) are
// written as blanks, with a note.
[[nodiscard]] WrittenFile WriteAnsi(const Piece& piece);

// The piece's cells as they are, row after row, with a SAUCE record of the binary
// text type (whose width field is half the width). An odd width gets a column of
// blanks, with a note; a width above 510 is an ArtError, as SAUCE cannot say it.
[[nodiscard]] WrittenFile WriteBinary(const Piece& piece);

// The piece as an XBin file: its width and height, its palette and font where it
// has them (a font of 512 glyphs so flagged), non-blink mode for iCE colours, the
// cells compressed row by row where that is shorter than raw, and a SAUCE record
// of the XBin type (its title, author, group, date and comments kept from the
// piece's own). ReadPiece of the file gives back the same cells, palette, font
// and iCE colours. A piece without rows gets one of blanks, with a note.
[[nodiscard]] WrittenFile WriteXBin(const Piece& piece);

// The piece as UTF-8 text for a terminal, each cell in the look that a screen of
// text mode `videoMode` gives its attribute (display::LookOf; bit 7 as the piece's
// iCE colours say): each row's cells up to its last that is not a blank, their
// glyphs (a blank for an invisible cell), the looks as 16-colour SGR (30-37 or
// 90-97 the foreground, 40-47 or 100-107 the background, 5 blink, 4 underline),
// and ESC[0m and a newline at the end of each row. In mode 7 that is black, light
// grey and white alone.
[[nodiscard]] std::string WriteTerminalText(const Piece& piece, uint8_t videoMode = 3);

}  // namespace art
