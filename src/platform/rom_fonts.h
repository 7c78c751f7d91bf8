#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/font_planes.h"
#include "platform/memory.h"

namespace platform {

// The glyphs of the VGA BIOS's three ROM fonts of code page 437, each 256 glyphs of
// its lines, made at build time from Debian's console-data package by
// make_font_table.
extern const std::array<uint8_t, 256 * 8> kRomFont8x8;
extern const std::array<uint8_t, 256 * 14> kRomFont8x14;
extern const std::array<uint8_t, 256 * 16> kRomFont8x16;

[[nodiscard]] inline std::span<const uint8_t> RomFontGlyphs(RomFont font) {
    switch (font) {
        case RomFont::Font8x8: return kRomFont8x8;
        case RomFont::Font8x14: return kRomFont8x14;
        case RomFont::Font8x16: return kRomFont8x16;
    }
    return kRomFont8x16;
}

// Where the fonts lie in the video BIOS's ROM at C000h, for the programs that ask
// for them (INT 10h AX=1130h) and copy them. The 9-dot alternates, the glyphs a
// 9-dot cell would draw differently, are each an empty list: its end mark, 00h.
inline constexpr uint16_t kVideoRomSegment = 0xC000;
inline constexpr FarAddress kRomFont8x8Address{kVideoRomSegment, 0x1000};
inline constexpr FarAddress kRomFont8x14Address{kVideoRomSegment, 0x2000};
inline constexpr FarAddress kRomFont8x16Address{kVideoRomSegment, 0x3000};
inline constexpr FarAddress kRomAlternatesAddress{kVideoRomSegment, 0x4000};
static_assert(kRomFont8x8Address.offset + 256 * 8 <= kRomFont8x14Address.offset &&
              kRomFont8x14Address.offset + 256 * 14 <= kRomFont8x16Address.offset &&
              kRomFont8x16Address.offset + 256 * 16 <= kRomAlternatesAddress.offset);

[[nodiscard]] constexpr FarAddress RomFontAddress(RomFont font) {
    switch (font) {
        case RomFont::Font8x8: return kRomFont8x8Address;
        case RomFont::Font8x14: return kRomFont8x14Address;
        case RomFont::Font8x16: return kRomFont8x16Address;
    }
    return kRomFont8x16Address;
}

}  // namespace platform
