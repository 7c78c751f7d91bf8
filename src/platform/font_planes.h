#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// The ROM fonts of the VGA's BIOS, by their glyphs' lines.
enum class RomFont : uint8_t {
    Font8x8 = 8,
    Font8x14 = 14,
    Font8x16 = 16,
};

// Plane 2 of the VGA's memory, where the character generator finds its glyphs: eight
// font blocks of 8 KB, each 256 glyphs of 32 bytes, a glyph's lines from the top in
// its first bytes (bit 7 of a line its leftmost dot). The blocks do not lie in order:
// blocks 0-3 take the first 8 KB of each 16 KB, blocks 4-7 the second.
//
//   block  | 0     1     2     3     4     5     6     7
//   offset | 0000h 4000h 8000h C000h 2000h 6000h A000h E000h
//
// A program reaches the plane through the BIOS's character generator functions
// (INT 10h AH=11h); the sequencer's map mask and the graphics controller, through
// which it could also write the plane at A000h, are not fitted.
class FontPlanes {
public:
    static constexpr int kBlocks = 8;
    static constexpr int kGlyphs = 256;
    static constexpr int kGlyphBytes = 32;
    static constexpr int kBlockBytes = kGlyphs * kGlyphBytes;
    static constexpr int kPlaneBytes = 0x10000;

    [[nodiscard]] static constexpr uint32_t BlockOffset(uint8_t block) {
        return uint32_t{block & 3u} << 14 | uint32_t{block & 4u} << 11;
    }

    // Glyphs `first` to `first + count - 1` of `block` (0-7) from `lines`, `height`
    // bytes a glyph; the lines of a glyph past `height` are left as they are. A count
    // that runs past code FFh stops there.
    void Load(uint8_t block, uint8_t first, int count, int height, std::span<const uint8_t> lines);
    // All 256 glyphs of `block` from the ROM font `font`, whose glyphs `rom` holds.
    void LoadRom(uint8_t block, RomFont font, std::span<const uint8_t> rom);

    // The first `height` lines of glyph `code` of `block`.
    [[nodiscard]] std::span<const uint8_t> Glyph(uint8_t block, uint8_t code, int height) const {
        return std::span<const uint8_t>(plane_).subspan(BlockOffset(block & 7) + code * kGlyphBytes,
                                                        static_cast<std::size_t>(height));
    }
    // The ROM font that `block` holds whole and unchanged since it was loaded, if any.
    [[nodiscard]] std::optional<RomFont> RomFontIn(uint8_t block) const { return romFonts_[block & 7]; }
    // Counts every change to the plane, so that whoever draws from it knows when to
    // read it again.
    [[nodiscard]] uint64_t Revision() const { return revision_; }

private:
    std::array<uint8_t, kPlaneBytes> plane_{};
    std::array<std::optional<RomFont>, kBlocks> romFonts_{};
    uint64_t revision_ = 0;
};

static_assert(FontPlanes::BlockOffset(1) == 0x4000 && FontPlanes::BlockOffset(4) == 0x2000 &&
              FontPlanes::BlockOffset(7) == 0xE000);

}  // namespace platform
