#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// The glyph the display adapter's character generator draws for a character
// code, as a Unicode code point. Codes 00h and 20h are blank (U+0020) and FFh
// is the blank U+00A0; the control codes 01h-1Fh and 7Fh are their pictures.
[[nodiscard]] char32_t Cp437ToUnicode(uint8_t code);

// The same glyph encoded as UTF-8 (one to three bytes), ready for a terminal
// or a report. The view refers to static storage.
[[nodiscard]] std::string_view Cp437ToUtf8(uint8_t code);

// The nearest printable ASCII shape of the glyph, for a terminal whose charset
// lacks it: box lines as '-', '|', '=' and '+', shades and blocks as ':', '%'
// and '#', letters without their accents. Codes 20h-7Eh are themselves.
[[nodiscard]] char Cp437ToAscii(uint8_t code);

// The character code whose glyph is `codePoint`, or nothing when no code draws
// it. U+0020 gives 20h (not 00h) and U+00A0 gives FFh.
[[nodiscard]] std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

}  // namespace text
