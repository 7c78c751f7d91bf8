#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace display {

// A character generator's glyphs are 8 dots across, with the VGA's text cell of
// 16 lines the usual height; the ninth column of a 9-dot cell is not in the glyph,
// the renderer adds it.
inline constexpr std::size_t kGlyphWidth = 8;
inline constexpr std::size_t kGlyphHeight = 16;
inline constexpr std::size_t kCharacterCodes = 256;
// The VGA takes glyphs of 1 to 32 lines, and two fonts of 256 at once, bit 3 of
// an attribute choosing between them.
inline constexpr int kMaxGlyphHeight = 32;
inline constexpr std::size_t kMaxGlyphs = 2 * kCharacterCodes;

// A glyph of the 16-line cell, its rows from the top; bit 7 of a row is its
// leftmost pixel.
using GlyphRows = std::array<uint8_t, kGlyphHeight>;

// A font: 256 glyphs, or 512 (the second 256 for the cells whose attribute has
// bit 3 set, as the VGA shows two loaded fonts), of 1 to 32 lines each, stored
// glyph after glyph, each glyph's rows from the top.
class Font {
public:
    // 256 glyphs of 16 lines, all blank.
    Font() : Font(static_cast<int>(kGlyphHeight)) {}
    // Blank glyphs of `glyphHeight` lines. Throws std::invalid_argument for a
    // height outside 1-32 or a count other than 256 or 512.
    explicit Font(int glyphHeight, std::size_t glyphCount = kCharacterCodes)
        : glyphHeight_(CheckedHeight(glyphHeight)), rows_(CheckedCount(glyphCount) * Lines(glyphHeight)) {}
    // The glyphs of `rows`, `glyphHeight` bytes each: 256 or 512 of them.
    Font(int glyphHeight, std::span<const uint8_t> rows)
        : glyphHeight_(CheckedHeight(glyphHeight)), rows_(rows.begin(), rows.end()) {
        if (rows.size() % Lines(glyphHeight) != 0) throw std::invalid_argument("a font of part of a glyph");
        static_cast<void>(CheckedCount(rows.size() / Lines(glyphHeight)));
    }

    [[nodiscard]] int GlyphHeight() const { return glyphHeight_; }
    [[nodiscard]] std::size_t GlyphCount() const { return rows_.size() / static_cast<std::size_t>(glyphHeight_); }
    [[nodiscard]] std::span<const uint8_t> Rows() const { return rows_; }

    // The rows of glyph `index`, 0 to GlyphCount() - 1.
    [[nodiscard]] std::span<const uint8_t> Glyph(std::size_t index) const {
        return std::span<const uint8_t>(rows_).subspan(index * static_cast<std::size_t>(glyphHeight_),
                                                       static_cast<std::size_t>(glyphHeight_));
    }
    [[nodiscard]] std::span<uint8_t> Glyph(std::size_t index) {
        return std::span<uint8_t>(rows_).subspan(index * static_cast<std::size_t>(glyphHeight_),
                                                 static_cast<std::size_t>(glyphHeight_));
    }
    // The glyph a cell of `code` in `attribute` shows: of a font of 512, the second
    // 256 where bit 3 of the attribute is set.
    [[nodiscard]] std::span<const uint8_t> GlyphOfCell(uint8_t code, uint8_t attribute) const {
        return Glyph(GlyphCount() > kCharacterCodes && (attribute & kSecondFontBit) ? kCharacterCodes + code : code);
    }

    friend bool operator==(const Font&, const Font&) = default;

private:
    static constexpr uint8_t kSecondFontBit = 0x08;

    static std::size_t Lines(int glyphHeight) { return static_cast<std::size_t>(glyphHeight); }
    static int CheckedHeight(int glyphHeight) {
        if (glyphHeight < 1 || glyphHeight > kMaxGlyphHeight) throw std::invalid_argument("a glyph of 1 to 32 lines");
        return glyphHeight;
    }
    static std::size_t CheckedCount(std::size_t glyphCount) {
        if (glyphCount != kCharacterCodes && glyphCount != kMaxGlyphs) throw std::invalid_argument("256 or 512 glyphs");
        return glyphCount;
    }

    int glyphHeight_;
    std::vector<uint8_t> rows_;
};

// The VGA's own glyphs of code page 437, 8x16, as read from an adapter's ROM, made
// at build time from Debian's console-data package by make_font_table.
extern const Font kVgaFont;

}  // namespace display
