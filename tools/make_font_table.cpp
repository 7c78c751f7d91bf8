// make_font_table: writes the display adapter's character set as a C++ table.
//
//   make_font_table FONT_PSF OUTPUT_CPP
//
// FONT_PSF is a PC screen font (PSF1 or PSF2, uncompressed) with every glyph of
// code page 437, such as the VGA's own font; it is read as the program reads the
// fonts of --font, so the table holds the 256 glyphs over the 16 lines of the cell.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "display/font.h"
#include "display/psf_font.h"
#include "text/cp437.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_font_table FONT_PSF OUTPUT_CPP\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "make_font_table: cannot read " << argv[1] << '\n';
        return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    display::Font font;
    try {
        // The adapter's own glyphs have nothing to fall back on.
        const display::PsfFont read = display::ParsePsf(bytes, display::Font{});
        if (!read.lacking.empty()) throw display::FontError(display::LackingNote(read.lacking));
        font = read.font;
    } catch (const display::FontError& e) {
        std::cerr << "make_font_table: " << argv[1] << ": " << e.what() << '\n';
        return 1;
    }

    std::ofstream out(argv[2], std::ios::trunc);
    out << "// The display adapter's character set, made by make_font_table from the VGA's\n"
           "// font in Debian's console-data package (GPL-2.0). Do not edit: the build makes\n"
           "// it again.\n\n"
           "#include \"display/font.h\"\n\n"
           "namespace display {\n\n"
           "namespace {\n\n"
           "constexpr uint8_t kVgaGlyphRows[] = {\n";
    for (std::size_t code = 0; code < display::kCharacterCodes; ++code) {
        out << "    ";
        for (const uint8_t row : font.Glyph(code)) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X, ", row);
            out << byte;
        }
        char comment[32];
        std::snprintf(comment, sizeof comment, " // %02Xh U+%04X\n", static_cast<unsigned>(code),
                      static_cast<unsigned>(text::Cp437ToUnicode(static_cast<uint8_t>(code))));
        out << comment;
    }
    out << "};\n\n}  // namespace\n\n"
           "const Font kVgaFont(static_cast<int>(kGlyphHeight), kVgaGlyphRows);\n\n"
           "}  // namespace display\n";
    out.flush();
    if (!out) {
        std::cerr << "make_font_table: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
