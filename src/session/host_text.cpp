#include "session/host_text.h"

#include <cstdint>
#include <cstdio>

#include "text/utf8_decoder.h"

namespace session {
namespace {

// The length of the well-formed UTF-8 character at the start of `text` that is no
// control; 0 when there is none.
std::size_t PrintableUtf8Length(std::string_view text) {
    constexpr char32_t kFirstAfterControls = 0xA0;  // past the C1 controls
    const text::Utf8Character character = text::Utf8CharacterAt(text, 0);
    return character.codePoint && *character.codePoint >= kFirstAfterControls ? character.length : 0;
}

}  // namespace

std::string GlyphText(std::string_view bytes, const display::GlyphSet& glyphs) {
    std::string text;
    for (const char byte : bytes) text += glyphs[static_cast<uint8_t>(byte)];
    return text;
}

std::string EscapedText(std::string_view text, bool keepUtf8) {
    std::string escaped;
    while (!text.empty()) {
        const auto byte = static_cast<uint8_t>(text.front());
        std::size_t length = byte >= 0x20 && byte < 0x7F ? 1 : 0;
        if (length == 0 && keepUtf8) length = PrintableUtf8Length(text);
        if (length > 0) {
            escaped += text.substr(0, length);
            text.remove_prefix(length);
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        escaped += hex;
        text.remove_prefix(1);
    }
    return escaped;
}

std::string EscapedForLocale(std::string_view text) {
    static const bool utf8 = display::GlyphSet::ForLocale().IsUtf8();
    return EscapedText(text, utf8);
}

std::string MessageLine(std::string_view program, std::string_view text) {
    return std::string(program) + ": " + EscapedForLocale(text) + "\n";
}

std::string Counted(std::size_t count, std::string_view thing) {
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

}  // namespace session
