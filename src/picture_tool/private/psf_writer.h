#pragma once

// PC screen font files (PSF2), for the fonts that pieces of art carry.

#include <cstdint>
#include <span>
#include <vector>

namespace picture_tool {

// The glyphs of a font 8 pixels wide: `glyphCount` of them, `glyphHeight` rows each,
// from the top, one byte a row with bit 7 the leftmost pixel.
struct GlyphTable {
    int glyphHeight = 16;
    int glyphCount = 256;
    std::span<const uint8_t> rows;  // glyphCount * glyphHeight bytes
};

// The PSF2 file of `glyphs`: the 32-byte header (magic 72h B5h 4Ah 86h, version 0,
// the header's size, no flags, the glyph count, the bytes of a glyph, its height
// and width, little-endian dwords), then the glyphs, without a Unicode table, so
// glyph N draws character code N. Throws std::invalid_argument when `rows` is not
// glyphCount * glyphHeight bytes, or either count is not positive.
[[nodiscard]] std::vector<uint8_t> WritePsf2(const GlyphTable& glyphs);

}  // namespace picture_tool
