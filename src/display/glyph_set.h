#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace display {

// For the bytes 80h-FFh of an eight-bit charset, the character code whose glyph
// each is, if CP437 has it.
using EightBitCodes = std::array<std::optional<uint8_t>, 128>;

// The bytes that make a terminal draw the glyph of each character code, one
// column each, in the terminal's charset. In UTF-8 every glyph is itself. In any
// other charset a glyph is the charset's own character where it has the glyph as
// one printable byte, and its nearest ASCII shape where not (text::Cp437ToAscii), so
// that every row keeps its width.
class GlyphSet {
public:
    // The UTF-8 glyphs.
    GlyphSet();

    // For a charset as the C library names it ("UTF-8", "ISO-8859-1",
    // "ANSI_X3.4-1968"); one the library cannot convert to gets the ASCII shapes.
    [[nodiscard]] static GlyphSet ForCharset(std::string_view charset);

    // For the charset of the locale that the environment chooses for character
    // types (LC_ALL, LC_CTYPE, LANG), without changing this process's locale.
    [[nodiscard]] static GlyphSet ForLocale();

    [[nodiscard]] std::string_view operator[](uint8_t code) const { return glyphs_[code]; }
    [[nodiscard]] bool IsUtf8() const { return utf8_; }

    // What the keys of the terminal type above ASCII, when its charset has eight bits
    // (Latin-1, KOI8-R...); nothing for UTF-8 and ASCII, whose bytes above 7Fh are
    // UTF-8.
    [[nodiscard]] const std::optional<EightBitCodes>& TypedCodes() const { return typedCodes_; }

private:
    std::array<std::string, 256> glyphs_;
    bool utf8_ = true;
    std::optional<EightBitCodes> typedCodes_;
};

// The charset of the locale named `locale` ("de_DE.ISO-8859-1", "C", "en_US.utf8"):
// what the C library says of it when it has the locale, else the part of the name
// after the dot; "ANSI_X3.4-1968" (ASCII) for "C", "POSIX" and an empty name.
[[nodiscard]] std::string CharsetOfLocale(const std::string& locale);

}  // namespace display
