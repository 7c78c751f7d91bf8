#include "platform/font_planes.h"

#include <algorithm>

namespace platform {

void FontPlanes::Load(uint8_t block, uint8_t first, int count, int height, std::span<const uint8_t> lines) {
    block &= 7;
    const int glyphs = std::min(count, kGlyphs - first);
    const int lineCount = std::clamp(height, 0, kGlyphBytes);
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        const auto from = static_cast<std::size_t>(glyph * height);
        if (from + static_cast<std::size_t>(lineCount) > lines.size()) break;
        std::copy_n(lines.begin() + static_cast<std::ptrdiff_t>(from), lineCount,
                    plane_.begin() + BlockOffset(block) + (first + glyph) * kGlyphBytes);
    }
    romFonts_[block].reset();
    ++revision_;
}

void FontPlanes::LoadRom(uint8_t block, RomFont font, std::span<const uint8_t> rom) {
    Load(block, 0, kGlyphs, static_cast<int>(font), rom);
    romFonts_[block & 7] = font;
}

}  // namespace platform
