#include "display/glyph_set.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "text/cp437.h"

namespace display {
namespace {

constexpr std::string_view kAsciiCharset = "ANSI_X3.4-1968";

// "UTF-8", "utf8" and "UTF_8" are all the one charset.
bool IsUtf8Name(std::string_view charset) {
    std::string letters;
    for (const char c : charset) {
        if (std::isalnum(static_cast<unsigned char>(c))) letters += static_cast<char>(std::toupper(c));
    }
    return letters == "UTF8";
}

// The locale that governs character types: the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty.
std::string CharacterLocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// Converts text from one charset to another, a character at a time.
class Converter {
public:
    Converter(std::string_view to, std::string_view from)
        : descriptor_(iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
    ~Converter() {
        if (Usable()) iconv_close(descriptor_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    [[nodiscard]] bool Usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // `in` converted whole, or nothing when the other charset lacks a character of it.
    [[nodiscard]] std::optional<std::string> Convert(std::string_view in) {
        std::string source(in);
        char out[16];
        char* inNext = source.data();
        std::size_t inLeft = source.size();
        char* outNext = out;
        std::size_t outLeft = sizeof out;
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
        const bool converted = iconv(descriptor_, &inNext, &inLeft, &outNext, &outLeft) !=
                                   static_cast<std::size_t>(-1) &&
                               iconv(descriptor_, nullptr, nullptr, &outNext, &outLeft) != static_cast<std::size_t>(-1);
        if (!converted) return std::nullopt;
        return std::string(out, outNext);
    }

private:
    iconv_t descriptor_;
};

// The code point of a character converted to UTF-32 (little-endian).
char32_t CodePointOf(const std::string& utf32) {
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < 4 && i < utf32.size(); ++i) {
        codePoint |= static_cast<char32_t>(static_cast<unsigned char>(utf32[i])) << (8 * i);
    }
    return codePoint;
}

// A byte that a terminal draws rather than obeys: no C0 control and no DEL. The
// C1 range is left to the charset, since a conversion only yields a byte there
// where the charset draws a glyph (KOI8-R's box lines, say).
bool Printable(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x20 && value != 0x7F;
}

}  // namespace

GlyphSet::GlyphSet() {
    for (std::size_t code = 0; code < glyphs_.size(); ++code) {
        glyphs_[code] = text::Cp437ToUtf8(static_cast<uint8_t>(code));
    }
}

GlyphSet GlyphSet::ForCharset(std::string_view charset) {
    GlyphSet set;
    if (IsUtf8Name(charset)) return set;
    set.utf8_ = false;
    Converter toCharset(charset, "UTF-8");
    for (std::size_t index = 0; index < set.glyphs_.size(); ++index) {
        const auto code = static_cast<uint8_t>(index);
        std::optional<std::string> own;
        if (toCharset.Usable()) own = toCharset.Convert(text::Cp437ToUtf8(code));
        const bool oneByte = own && own->size() == 1 && Printable((*own)[0]);
        set.glyphs_[index] = oneByte ? *own : std::string(1, text::Cp437ToAscii(code));
    }
    // What a key of an eight-bit charset types; an ASCII terminal's bytes above 7Fh
    // are most likely UTF-8 after all.
    Converter fromCharset("UTF-32LE", charset);
    if (fromCharset.Usable() && charset != kAsciiCharset) {
        EightBitCodes& codes = set.typedCodes_.emplace();
        for (std::size_t index = 0; index < codes.size(); ++index) {
            const auto byte = static_cast<char>(0x80 + index);
            if (const std::optional<std::string> utf32 = fromCharset.Convert(std::string_view(&byte, 1))) {
                codes[index] = text::UnicodeToCp437(CodePointOf(*utf32));
            }
        }
    }
    return set;
}

GlyphSet GlyphSet::ForLocale() { return ForCharset(CharsetOfLocale(CharacterLocaleName())); }

std::string CharsetOfLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX") return std::string(kAsciiCharset);
    if (const locale_t handle = newlocale(LC_CTYPE_MASK, locale.c_str(), static_cast<locale_t>(nullptr))) {
        std::string charset = nl_langinfo_l(CODESET, handle);
        freelocale(handle);
        return charset;
    }
    // Not installed here, but the terminal may well use it: the name says the charset.
    const std::size_t dot = locale.find('.');
    if (dot == std::string::npos) return std::string(kAsciiCharset);
    return locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
}

}  // namespace display
