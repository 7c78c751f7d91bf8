// make_font_table: writes the adapter's character sets as C++ tables.
//
//   make_font_table FONT_PSF OUTPUT_CPP
//   make_font_table --rom-fonts OUTPUT_CPP VGA_8X16_PSF CP865_8X14_PSF CP850_8X14_PSF CP865_8X8_PSF CP850_8X8_PSF
//
// The first form writes the display's font: FONT_PSF is a PC screen font (PSF1 or
// PSF2, uncompressed) with every glyph of code page 437, such as the VGA's own font;
// it is read as the program reads the fonts of --font, so the table holds the 256
// glyphs over the 16 lines of the cell.
//
// The second writes the video BIOS's ROM fonts of code page 437 for the platform: the
// 8x16 from the VGA's own font, read as above, and the 8x14 and the 8x8 from the IBM
// code page fonts console-data ships for those sizes, which carry no Unicode table:
// their glyph N draws code N. Code page 865 differs from 437 in three codes alone,
// whose glyphs the code page 850 font of the same size has.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/psf_font.h"
#include "text/cp437.h"

namespace {

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A font with every glyph of code page 437, as --font reads one; the adapter's own
// glyphs have nothing to fall back on.
display::Font ReadCp437Font(const char* path) {
    try {
        const display::PsfFont read = display::ParsePsf(ReadFile(path), display::Font{});
        if (!read.lacking.empty()) throw display::FontError(display::LackingNote(read.lacking));
        return read.font;
    } catch (const display::FontError& e) {
        throw std::runtime_error(std::string(path) + ": " + e.what());
    }
}

// The 256 glyphs of `lines` lines each of a PSF1 font without a Unicode table, in
// the order of its codes.
std::vector<uint8_t> ReadRawPsf1(const char* path, std::size_t lines) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    constexpr std::size_t kHeaderBytes = 4;
    constexpr uint8_t kHasTable = 0x02;
    if (bytes.size() < kHeaderBytes + 256 * lines || bytes[0] != 0x36 || bytes[1] != 0x04 || bytes[3] != lines ||
        (bytes[2] & kHasTable) != 0) {
        throw std::runtime_error(std::string(path) + ": not a PSF1 font of 256 glyphs of " + std::to_string(lines) +
                                 " lines without a Unicode table");
    }
    return {bytes.begin() + kHeaderBytes, bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + 256 * lines)};
}

// Code page 437's glyphs from the code page 865 font of a size, with the three that
// 865 draws otherwise (ø, Ø and ¤) taken from the 850 font: its ¢, ¥ and ».
std::vector<uint8_t> Cp437From865(const char* cp865, const char* cp850, std::size_t lines) {
    std::vector<uint8_t> glyphs = ReadRawPsf1(cp865, lines);
    const std::vector<uint8_t> other = ReadRawPsf1(cp850, lines);
    struct Borrowed {
        uint8_t code437;
        uint8_t code850;
    };
    constexpr std::array<Borrowed, 3> kBorrowed = {{{0x9B, 0xBD}, {0x9D, 0xBE}, {0xAF, 0xAF}}};
    for (const Borrowed& glyph : kBorrowed) {
        std::copy_n(other.begin() + static_cast<std::ptrdiff_t>(glyph.code850 * lines), lines,
                    glyphs.begin() + static_cast<std::ptrdiff_t>(glyph.code437 * lines));
    }
    return glyphs;
}

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string CodeComment(std::size_t code) {
    char comment[32];
    std::snprintf(comment, sizeof comment, "  // %02Xh U+%04X\n", static_cast<unsigned>(code),
                  static_cast<unsigned>(text::Cp437ToUnicode(static_cast<uint8_t>(code))));
    return comment;
}

void WriteDisplayFont(const display::Font& font, std::ostream& out) {
    out << "// The display adapter's character set, made by make_font_table from the VGA's\n"
           "// font in Debian's console-data package (GPL-2.0). Do not edit: the build makes\n"
           "// it again.\n\n"
           "#include \"display/font.h\"\n\n"
           "namespace display {\n\n"
           "namespace {\n\n"
           "constexpr uint8_t kVgaGlyphRows[] = {\n";
    for (std::size_t code = 0; code < display::kCharacterCodes; ++code) {
        out << "    ";
        for (const uint8_t row : font.Glyph(code)) out << Hex(row) << ", ";
        out << CodeComment(code);
    }
    out << "};\n\n}  // namespace\n\n"
           "const Font kVgaFont(static_cast<int>(kGlyphHeight), kVgaGlyphRows);\n\n"
           "}  // namespace display\n";
}

void WriteRomFont(const char* name, const std::vector<uint8_t>& glyphs, std::size_t lines, std::ostream& out) {
    out << "const std::array<uint8_t, 256 * " << lines << "> " << name << " = {{\n";
    for (std::size_t code = 0; code < 256; ++code) {
        out << "    ";
        for (std::size_t line = 0; line < lines; ++line) out << (line ? ", " : "") << Hex(glyphs[code * lines + line]);
        out << "," << CodeComment(code);
    }
    out << "}};\n\n";
}

void WriteRomFonts(char** paths, std::ostream& out) {
    const display::Font vga = ReadCp437Font(paths[0]);
    const std::vector<uint8_t> glyphs16(vga.Rows().begin(), vga.Rows().end());
    out << "// The video BIOS's ROM fonts, made by make_font_table from the fonts in Debian's\n"
           "// console-data package (GPL-2.0). Do not edit: the build makes it again.\n\n"
           "#include \"platform/rom_fonts.h\"\n\n"
           "namespace platform {\n\n";
    WriteRomFont("kRomFont8x8", Cp437From865(paths[3], paths[4], 8), 8, out);
    WriteRomFont("kRomFont8x14", Cp437From865(paths[1], paths[2], 14), 14, out);
    WriteRomFont("kRomFont8x16", glyphs16, 16, out);
    out << "}  // namespace platform\n";
}

}  // namespace

int main(int argc, char** argv) {
    const bool romFonts = argc == 8 && std::string(argv[1]) == "--rom-fonts";
    if (argc != 3 && !romFonts) {
        std::cerr << "usage: make_font_table FONT_PSF OUTPUT_CPP\n"
                     "       make_font_table --rom-fonts OUTPUT_CPP VGA_8X16_PSF CP865_8X14_PSF CP850_8X14_PSF "
                     "CP865_8X8_PSF CP850_8X8_PSF\n";
        return 2;
    }
    const char* output = argv[2];
    try {
        // The fonts are read whole before the table is written, so that a font that
        // cannot be read leaves no table behind.
        std::ostringstream table;
        if (romFonts) {
            WriteRomFonts(argv + 3, table);
        } else {
            WriteDisplayFont(ReadCp437Font(argv[1]), table);
        }
        std::ofstream out(output, std::ios::trunc);
        out << table.str();
        out.flush();
        if (!out) throw std::runtime_error(std::string("cannot write ") + output);
    } catch (const std::exception& e) {
        std::cerr << "make_font_table: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
