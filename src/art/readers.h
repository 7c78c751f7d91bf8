#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "art/piece.h"

namespace art {

// How the characters of a text format (ANSI, the BBS world's codes, plain text)
// are encoded.
enum class TextEncoding : uint8_t {
    // CP437 when the SAUCE record names a font (every font it can name has 8-bit
    // codes); else UTF-8 when the text is valid UTF-8 with a character outside
    // ASCII; else CP437.
    Detect,
    Cp437,
    Utf8,  // each character shown as its CP437 code; one that CP437 lacks as '?'
};

struct ReadOptions {
    // The width of the piece: where the text formats and TundraDraw wrap,
    // and how many cells make a row of BIN. Without it the SAUCE record's width
    // counts, else 80 (160 for BIN). The formats with a width of their own (XBin,
    // ADF, IDF) keep theirs, with a note. 1 to kMaxWidth.
    std::optional<int> width;
    // iCE colours on or off whatever the piece says.
    std::optional<bool> iceColors;
    TextEncoding encoding = TextEncoding::Detect;
    // Called now and then while the text of a piece is read (every
    // kCheckpointBytes), so that a person's stop is taken within a long reading:
    // what it throws ends the reading and goes on to the caller.
    std::function<void()> checkpoint;
};

inline constexpr std::size_t kCheckpointBytes = 64 << 10;

// Reads a whole file, SAUCE and all, as a piece of `format`. Throws ArtError for a
// file that is not one, or that goes past kMaxWidth or kMaxHeight. The piece's
// notes tell what was passed over.
[[nodiscard]] Piece ReadPiece(std::span<const uint8_t> file, Format format, const ReadOptions& options = {});

// The format of art that Recognise finds the file to be. Throws ArtError for a
// file that it finds no art, and for a picture of the show.
[[nodiscard]] Format ArtFormatOf(std::string_view fileName, std::span<const uint8_t> file);

// ReadPiece of the format ArtFormatOf finds, throwing ArtError as it does.
[[nodiscard]] Piece ReadPieceNamed(std::string_view fileName, std::span<const uint8_t> file,
                                   const ReadOptions& options = {});

// What each format's reader makes of its file, in short (ReadPiece has them all):
//
// ANSI: text as ANSI.SYS shows it, on a canvas as wide as the piece, which grows
// down as rows are written; the piece is as tall as the last row written. A
// character in the last column moves the cursor to the start of the next row. CR
// goes to the start of the row, LF to the start of the next, TAB to the next
// column that is a multiple of 8; every other byte but ESC is a character, and
// 1Ah ends the piece. Escapes: SGR (0 reset, 1 bold as bright foreground, 5 and 6
// blink, 7 reverse, 8 concealed, 22, 25, 27, 28 their ends, 30-37 and 40-47,
// 90-97 and 100-107 bright, 39 and 49 default, and the exact colours 38;5;N,
// 48;5;N, 38;2;R;G;B and 48;2;R;G;B), CUU, CUD, CUF, CUB (held
// to the canvas's left, right and top edges), CUP and HVP, ED and EL (erased cells
// blank), s and u (save and restore the cursor), ESC[?33h (iCE colours on, as
// the drawing programs set them) and PabloDraw's 24-bit colours
// ESC[0;R;G;Bt (background) and ESC[1;R;G;Bt (foreground). An exact colour is
// shown as it is given, whatever bold or blink say. A piece with colours besides
// the adapter's sixteen has a palette of its own, of the colours its cells take:
// the sixteen most used exactly (as the DAC holds them, display::DacColorOf),
// any others as the nearest of those, with a note. A bright background (100-107,
// a background colour from 8 up, or one of the piece's own that only a number
// from 8 up is left for) makes the piece one with iCE colours. Other escapes
// are passed over with a note; an ESC not followed by '[' is dropped, and an
// escape that a control character or the end of the file cuts off is left out.
//
// PCBoard: the same, with @Xbf setting the attribute to background b and
// foreground f (hexadecimal digits), @X00 saving the attribute and @XFF restoring
// it, @CLS@ clearing the canvas and @POS:n@ moving to column n (from 1).
//
// The other formats of the BBS world's codes are the same with theirs:
// Wildcat's @bf@ as PCBoard's @Xbf; Renegade's |00-|15 setting the foreground
// and |16-|23 the background; WWIV's ^C and a digit, the attribute of the ten
// that a new caller has (07h, 0Bh, 0Eh, 05h, 1Fh, 02h, 8Ch, 09h, 01h, 03h); Ctrl-A
// and a character in either case: K R G Y B M C W the foreground (which keeps
// H's brightness), 0-7 the background (both in ANSI's order), H bright, I blink,
// N (or - or _) normal, L clear, > erase to the end of the row, < left, [ CR,
// ] LF, a character from 80h right by its value less 7Fh, A a Ctrl-A shown,
// Z the end of the text, and pauses, delays, the date and time nothing; and
// Avatar/0's ^L (clear, the attribute 03h), ^Y c n (c n times), ^V^A a (the
// attribute a less its bit 7), ^V^B (blink), ^V^C to ^V^F (up, down, left,
// right), ^V^G (erase to the end of the row) and ^V^H r c (to row r, column c,
// from 1). A code of printable characters that is none is text; a control
// character that begins codes with what no code has is passed over with the
// byte after it, with a note, and a code that the end of the file cuts off is
// left out.
//
// Plain text: the same without escapes or codes, all in attribute 07h.
//
// BIN: the cells as they are, rows as wide as the options or SAUCE say (else
// 160), the last row filled up with blanks.
//
// XBin: the header's width and height, its palette (6-bit levels), its font (1-32
// rows, 256 or 512 glyphs), its cells raw or compressed; the non-blink flag is
// iCE colours.
//
// ADF: a version byte 1, 64 palette entries of which the attributes' sixteen are
// 0-5, 20, 7 and 56-63, an 8x16 font, then cells 80 to a row; iCE colours.
//
// IDF: the header's width (x2 + 1), cells where a pair 01h 00h is followed by a
// count word and the cell it repeats, then an 8x16 font and 16 palette entries at
// the end; iCE colours.
//
// TundraDraw: 18h and "TUNDRA24", then characters in the current colours (07h
// to begin with), 80 to a row, except for byte 1 (two big-endian dwords: row, column), 2, 4 and 6 (a
// character, then 00RRGGBBh for the foreground, the background or both). Its
// colours make a palette as ANSI's exact colours do; iCE colours.

}  // namespace art
