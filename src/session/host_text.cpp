#include "session/private/host_text.h"

#include <cstdint>
#include <cstdio>

namespace session {
namespace {

// The length of the well-formed UTF-8 character at the start of `text` that is no
// control; 0 when there is none.
std::size_t PrintableUtf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    std::size_t length = 0;
    uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates and the C1 controls are not characters to show.
    const uint32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};
    if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
    return length;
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

}  // namespace session
