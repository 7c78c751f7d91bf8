#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/font.h"

namespace display {

// A file that is no font the adapter can take; the message says what is wrong
// with it, to follow the file's name.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A font for the adapter made from a font file, and the character codes whose
// glyphs the file lacks.
struct PsfFont {
    Font font;
    std::vector<uint8_t> lacking;  // in order

    friend bool operator==(const PsfFont&, const PsfFont&) = default;
};

// The glyphs of code page 437 in a font of the PC screen font formats, PSF1 or PSF2,
// from the file's bytes (uncompressed): 8 dots wide, 16, 14 or 8 lines tall, at
// least 256 glyphs. A font with a Unicode table (a console font for another code
// page, as most are) gives each character code the glyph its table lists for the
// code's character (text::Cp437ToUnicode); a code whose character no glyph lists
// (sequences of characters do not count) is lacking, and takes `fallback`'s glyph.
// Without a table, glyph N draws code N. A font of fewer lines is fitted to the
// 16-line cell by FitToCell. Throws FontError for a file without the format's mark,
// with fewer glyphs or glyphs of another size, one that ends before its 256th
// glyph, or one whose table ends before its last glyph's entry.
[[nodiscard]] PsfFont ParsePsf(std::span<const uint8_t> bytes, const Font& fallback);

// What a person is told of the codes a font lacks (none: ""), to follow the font's
// name: how many, which, and that the VGA's own glyphs are drawn for them.
[[nodiscard]] std::string LackingNote(const std::vector<uint8_t>& lacking);

// A glyph of 16, 14 or 8 lines (`rows`, from the top) over the 16 lines of the cell.
[[nodiscard]] GlyphRows FitToCell(std::span<const uint8_t> rows);

}  // namespace display
