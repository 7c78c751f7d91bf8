#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "display/glyph_set.h"

namespace session {

// Bytes of the machine's, such as a DOS name that a picture may have written over,
// as the glyphs of their CP437 codes in `glyphs`' charset: every byte is a glyph,
// none reaches a terminal as a control.
[[nodiscard]] std::string GlyphText(std::string_view bytes, const display::GlyphSet& glyphs);

// Host text that may hold the machine's bytes, such as a host path made from a DOS
// name, with every byte that is no printable character written as \xNN: ASCII's
// controls and DEL, and every byte above 7Fh but, when `keepUtf8`, those of a
// well-formed UTF-8 character that is no control (U+00A0 and up).
[[nodiscard]] std::string EscapedText(std::string_view text, bool keepUtf8);

// EscapedText for the terminal of this process's locale: UTF-8 kept where its
// charset is UTF-8. For every name that comes from outside (of a file, a piece's
// record, an argument) on its way to standard output or standard error.
[[nodiscard]] std::string EscapedForLocale(std::string_view text);

// "PROGRAM: TEXT" and the line's end, for standard error, TEXT as EscapedForLocale
// makes it: the names in a message reach the terminal as text, never as controls.
[[nodiscard]] std::string MessageLine(std::string_view program, std::string_view text);

// "1 row", "3 rows": `count` and `thing`, with an s for every count but one.
[[nodiscard]] std::string Counted(std::size_t count, std::string_view thing);

}  // namespace session
