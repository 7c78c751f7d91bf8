#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of PC screen font files (PSF1 and PSF2) for tests, with glyphs drawn
// by a function of their code and line.
namespace testing_support {

using GlyphLine = uint8_t (*)(int code, int line);

// Every line of glyph N is N, so that each glyph shows its own code.
inline uint8_t CodeOnEveryLine(int code, int /*line*/) { return static_cast<uint8_t>(code); }

inline std::string PsfGlyphs(uint32_t glyphs, uint32_t bytesPerGlyph, GlyphLine line) {
    std::string bytes;
    for (uint32_t code = 0; code < glyphs; ++code) {
        for (uint32_t at = 0; at < bytesPerGlyph; ++at) {
            bytes += static_cast<char>(line(static_cast<int>(code), static_cast<int>(at)));
        }
    }
    return bytes;
}

// PSF1: 256 glyphs of `lines` lines, or 512 with mode bit 0.
inline std::string Psf1File(uint8_t lines, GlyphLine line = CodeOnEveryLine, uint8_t mode = 0) {
    const std::string header = {'\x36', '\x04', static_cast<char>(mode), static_cast<char>(lines)};
    return header + PsfGlyphs((mode & 1) ? 512 : 256, lines, line);
}

struct Psf2Header {
    uint32_t headerBytes = 32;  // more than 32: the rest of the header is zeros
    uint32_t glyphs = 256;
    uint32_t bytesPerGlyph = 16;
    uint32_t height = 16;
    uint32_t width = 8;
    uint32_t flags = 0;  // bit 0: a Unicode table follows the glyphs
};

inline std::string Psf2File(const Psf2Header& header, GlyphLine line = CodeOnEveryLine) {
    std::string bytes = "\x72\xB5\x4A\x86";
    for (const uint32_t word :
         {0u, header.headerBytes, header.flags, header.glyphs, header.bytesPerGlyph, header.height, header.width}) {
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift & 0xFF);
    }
    bytes.resize(std::max<std::size_t>(bytes.size(), header.headerBytes));
    return bytes + PsfGlyphs(header.glyphs, header.bytesPerGlyph, line);
}

// Where a table's entry goes on from single characters to sequences of them.
inline constexpr char32_t kSequencesFollow = 0xFFFE;

// A Unicode table, its entry N the characters glyph N draws (kSequencesFollow
// standing for the mark of sequences): PSF1's, little-endian 16-bit words, each
// entry ending in FFFFh.
inline std::string Psf1Table(const std::vector<std::u32string>& entries) {
    std::string bytes;
    const auto word = [&bytes](uint32_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8 & 0xFF);
    };
    for (const std::u32string& entry : entries) {
        for (const char32_t character : entry) word(character);
        word(0xFFFF);
    }
    return bytes;
}

// PSF2's: UTF-8, the mark of sequences FEh, each entry ending in FFh.
inline std::string Psf2Table(const std::vector<std::u32string>& entries) {
    std::string bytes;
    for (const std::u32string& entry : entries) {
        for (const char32_t c : entry) {
            if (c == kSequencesFollow) {
                bytes += '\xFE';
            } else if (c < 0x80) {
                bytes += static_cast<char>(c);
            } else if (c < 0x800) {
                bytes += static_cast<char>(0xC0 | c >> 6);
                bytes += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                bytes += static_cast<char>(0xE0 | c >> 12);
                bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                bytes += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        bytes += '\xFF';
    }
    return bytes;
}

}  // namespace testing_support
