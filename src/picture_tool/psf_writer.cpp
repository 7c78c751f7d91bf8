#include "picture_tool/private/psf_writer.h"

#include <array>
#include <stdexcept>

namespace picture_tool {
namespace {

constexpr std::array<uint8_t, 4> kMagic = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kHeaderBytes = 32;
constexpr uint32_t kGlyphWidth = 8;

void PutDword(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> WritePsf2(const GlyphTable& glyphs) {
    if (glyphs.glyphHeight <= 0 || glyphs.glyphCount <= 0 ||
        glyphs.rows.size() !=
            static_cast<std::size_t>(glyphs.glyphHeight) * static_cast<std::size_t>(glyphs.glyphCount)) {
        throw std::invalid_argument("a font's rows are its glyph count times its glyph height");
    }
    std::vector<uint8_t> file(kMagic.begin(), kMagic.end());
    PutDword(file, 0);  // version
    PutDword(file, kHeaderBytes);
    PutDword(file, 0);  // flags: no Unicode table
    PutDword(file, static_cast<uint32_t>(glyphs.glyphCount));
    // One byte a row, as the glyphs are 8 pixels wide.
    PutDword(file, static_cast<uint32_t>(glyphs.glyphHeight));
    PutDword(file, static_cast<uint32_t>(glyphs.glyphHeight));
    PutDword(file, kGlyphWidth);
    file.insert(file.end(), glyphs.rows.begin(), glyphs.rows.end());
    return file;
}

}  // namespace picture_tool
