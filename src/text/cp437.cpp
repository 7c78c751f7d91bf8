#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace text {
namespace {

// The glyphs of the 256 character codes, sixteen to a row. Code 00h draws
// nothing, so it is a space; FFh is the adapter's second blank, written as
// U+00A0 so that it maps back to its own code.
constexpr char32_t kGlyphText[] =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"        // 00h-0Fh
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 10h-1Fh
    U" !\"#$%&'()*+,-./"       // 20h-2Fh
    U"0123456789:;<=>?"        // 30h-3Fh
    U"@ABCDEFGHIJKLMNO"        // 40h-4Fh
    U"PQRSTUVWXYZ[\\]^_"       // 50h-5Fh
    U"`abcdefghijklmno"        // 60h-6Fh
    U"pqrstuvwxyz{|}~⌂"        // 70h-7Fh
    U"ÇüéâäàåçêëèïîìÄÅ"        // 80h-8Fh
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 90h-9Fh
    U"áíóúñÑªº¿⌐¬½¼¡«»"        // A0h-AFh
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // B0h-BFh
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // C0h-CFh
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // D0h-DFh
    U"αßΓπΣσµτΦΘΩδ∞φε∩"        // E0h-EFh
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // F0h-FFh
static_assert(std::size(kGlyphText) == 256 + 1, "one glyph per character code");

// The same glyphs in the shape of one printable ASCII character each.
constexpr char kAsciiText[] =
    " oov***.#o#mfdd*"   // 00h-0Fh  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><|!PS-|^v><L-^v"   // 10h-1Fh  ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    " !\"#$%&'()*+,-./"  // 20h-2Fh
    "0123456789:;<=>?"   // 30h-3Fh
    "@ABCDEFGHIJKLMNO"   // 40h-4Fh
    "PQRSTUVWXYZ[\\]^_"  // 50h-5Fh
    "`abcdefghijklmno"   // 60h-6Fh
    "pqrstuvwxyz{|}~^"   // 70h-7Fh  ⌂
    "CueaaaaceeeiiiAA"   // 80h-8Fh  ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOUcLYPf"   // 90h-9Fh  ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--%%!<>"   // A0h-AFh  áíóúñÑªº¿⌐¬½¼¡«»
    ":%#|++++++|+++++"   // B0h-BFh  ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++=++"   // C0h-CFh  └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#####"   // D0h-DFh  ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGnEoutOOOd8oen"   // E0h-EFh  αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><||/~o..vn2# ";  // F0h-FFh  ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■
static_assert(std::size(kAsciiText) == 256 + 1, "one shape per character code");
static_assert(std::all_of(std::begin(kAsciiText), std::end(kAsciiText) - 1,
                          [](char shape) { return shape >= 0x20 && shape < 0x7F; }),
              "every shape is printable ASCII");

constexpr std::size_t kMaxUtf8Length = 3;
static_assert(std::all_of(std::begin(kGlyphText), std::end(kGlyphText),
                          [](char32_t codePoint) { return codePoint < 0x10000; }),
              "every glyph fits in three UTF-8 bytes");

struct Utf8Glyph {
    std::array<char, kMaxUtf8Length> bytes{};
    uint8_t length = 0;
};

constexpr Utf8Glyph EncodeUtf8(char32_t codePoint) {
    Utf8Glyph glyph;
    if (codePoint < 0x80) {
        glyph.bytes[0] = static_cast<char>(codePoint);
        glyph.length = 1;
    } else if (codePoint < 0x800) {
        glyph.bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        glyph.bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        glyph.length = 2;
    } else {
        glyph.bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        glyph.bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        glyph.bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        glyph.length = 3;
    }
    return glyph;
}

constexpr auto kUtf8Glyphs = [] {
    std::array<Utf8Glyph, 256> glyphs{};
    for (std::size_t code = 0; code < glyphs.size(); ++code) {
        glyphs[code] = EncodeUtf8(kGlyphText[code]);
    }
    return glyphs;
}();

struct ReverseEntry {
    char32_t codePoint = 0;
    uint8_t code = 0;
};

// Glyph to code, sorted by code point for a binary search. Code 00h is left
// out because its blank belongs to 20h.
constexpr auto kReverse = [] {
    std::array<ReverseEntry, 255> entries{};
    for (std::size_t code = 1; code < 256; ++code) {
        entries[code - 1] = {kGlyphText[code], static_cast<uint8_t>(code)};
    }
    std::sort(entries.begin(), entries.end(),
              [](const ReverseEntry& a, const ReverseEntry& b) { return a.codePoint < b.codePoint; });
    return entries;
}();

static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](const ReverseEntry& a, const ReverseEntry& b) {
                                     return a.codePoint == b.codePoint;
                                 }) == kReverse.end(),
              "each glyph belongs to one code");

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kGlyphText[code]; }

std::string_view Cp437ToUtf8(uint8_t code) {
    const Utf8Glyph& glyph = kUtf8Glyphs[code];
    return {glyph.bytes.data(), glyph.length};
}

char Cp437ToAscii(uint8_t code) { return kAsciiText[code]; }

std::optional<uint8_t> UnicodeToCp437(char32_t codePoint) {
    const auto found = std::lower_bound(
        kReverse.begin(), kReverse.end(), codePoint,
        [](const ReverseEntry& entry, char32_t value) { return entry.codePoint < value; });
    if (found == kReverse.end() || found->codePoint != codePoint) {
        return std::nullopt;
    }
    return found->code;
}

}  // namespace text
