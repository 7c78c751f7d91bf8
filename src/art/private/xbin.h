#pragma once

#include <cstddef>
#include <cstdint>

// XBin's layout, which its reader and its writer share.
//
//   offset | bytes | what
//   -------+-------+--------------------------------------------------------
//   0      | 5     | "XBIN" and 1Ah
//   5      | 2     | width in cells (a little-endian word)
//   7      | 2     | height in rows
//   9      | 1     | font height: the glyphs' rows, 1-32
//   10     | 1     | flags (below)
//   11     |       | the palette (16 x red, green, blue, 0-63) if flagged, the
//          |       | font (256 or 512 glyphs of the font height) if flagged,
//          |       | then the cells, raw or compressed
namespace art::xbin {

inline constexpr std::size_t kHeaderBytes = 11;
inline constexpr std::size_t kWidthAt = 5;
inline constexpr std::size_t kHeightAt = 7;
inline constexpr std::size_t kFontHeightAt = 9;
inline constexpr std::size_t kFlagsAt = 10;
inline constexpr std::size_t kPaletteBytes = 16 * 3;

inline constexpr uint8_t kPaletteFlag = 0x01;
inline constexpr uint8_t kFontFlag = 0x02;
inline constexpr uint8_t kCompressedFlag = 0x04;
inline constexpr uint8_t kNonBlinkFlag = 0x08;
inline constexpr uint8_t kFiveTwelveFlag = 0x10;

inline constexpr int kMaxGlyphHeight = 32;
inline constexpr int kDefaultGlyphHeight = 16;
inline constexpr int kMaxDimension = 0xFFFF;

// Compression: a byte whose top two bits say what repeats and whose low six bits
// are the count less one, then the cells' bytes. A run keeps to its row.
//   00  that many character/attribute pairs      01  one character, then attributes
//   10  one attribute, then characters           11  one pair, repeated
enum class Run : uint8_t { Pairs = 0, Character = 1, Attribute = 2, Pair = 3 };
inline constexpr int kRunShift = 6;
inline constexpr uint8_t kCountBits = 0x3F;
inline constexpr std::size_t kMaxRun = 64;

}  // namespace art::xbin
