// The BIOS's character generator functions (INT 10h AH=11h).

#include <algorithm>
#include <vector>

#include "platform/bios.h"
#include "platform/bios_data_area.h"
#include "platform/machine.h"
#include "platform/private/bios_common.h"
#include "platform/rom_fonts.h"
#include "platform/text_modes.h"
#include "platform/vectors.h"

namespace platform {
namespace {

// The scan lines of the VGA's text modes, which a font's lines divide into rows.
constexpr int kTextScanLines = 400;

// AL of AH=11h: bit 4 set, the load makes the font the screen's.
constexpr uint8_t kMakesScreenFont = 0x10;

// The vectors that point at fonts, not at code: the graphics modes' characters.
constexpr uint8_t kGraphicsCharactersHigh = 0x1F;  // codes 80h-FFh of the 8x8
constexpr uint8_t kGraphicsCharacters = 0x43;
constexpr uint16_t kHighHalfOf8x8 = 128 * 8;

// The smallest power of two that is `bytes` or more.
uint16_t PageBytesFor(int bytes) {
    int page = 1;
    while (page < bytes) page *= 2;
    return static_cast<uint16_t>(page);
}

}  // namespace

void Bios::CharacterGenerator(Registers& r) {
    switch (r.al()) {
        case 0x00:
        case 0x10: LoadUserFont(r); break;
        case 0x01:
        case 0x11: LoadRomFont(r, RomFont::Font8x14); break;
        case 0x02:
        case 0x12: LoadRomFont(r, RomFont::Font8x8); break;
        case 0x03: SetBlockSpecifier(r); break;
        case 0x04:
        case 0x14: LoadRomFont(r, RomFont::Font8x16); break;
        case 0x30: GetFontInformation(r); break;
        default: UnhandledFunction("INT 10h", r.ah(), r.al());
    }
}

void Bios::InstallRomFonts() {
    Memory& m = machine_.memory;
    for (const RomFont font : {RomFont::Font8x8, RomFont::Font8x14, RomFont::Font8x16}) {
        m.Write(Memory::Linear(RomFontAddress(font)), RomFontGlyphs(font));
    }
    m.Write8(kRomAlternatesAddress.segment, kRomAlternatesAddress.offset, 0x00);
    machine_.SetVector(kGraphicsCharacters, kRomFont8x8Address);
    machine_.SetVector(kGraphicsCharactersHigh,
                       {kRomFont8x8Address.segment, static_cast<uint16_t>(kRomFont8x8Address.offset + kHighHalfOf8x8)});
}

void Bios::LoadUserFont(Registers& r) {
    const int lines = r.bh();
    if (lines == 0 || lines > FontPlanes::kGlyphBytes || r.dx >= FontPlanes::kGlyphs) return;
    const int count = std::min<int>(r.cx, FontPlanes::kGlyphs - r.dx);
    std::vector<uint8_t> glyphs(static_cast<std::size_t>(count * lines));
    for (std::size_t at = 0; at < glyphs.size(); ++at) {
        glyphs[at] = machine_.memory.Read8(r.es, static_cast<uint16_t>(r.bp + at));
    }
    machine_.fontPlanes.Load(r.bl() & 7, static_cast<uint8_t>(r.dx), count, lines, glyphs);
    if (r.al() & kMakesScreenFont) UseFontOf(lines);
}

void Bios::LoadRomFont(Registers& r, RomFont font) {
    machine_.fontPlanes.LoadRom(r.bl() & 7, font, RomFontGlyphs(font));
    if (r.al() & kMakesScreenFont) UseFontOf(static_cast<int>(font));
}

void Bios::UseFontOf(int lines) {
    Memory& m = machine_.memory;
    const std::optional<TextMode> text = TextModeOf(bda::VideoMode(m));
    if (!text) return;  // a graphics mode's characters are no font of plane 2
    const int columns = text->columns;
    const int rows = std::clamp(kTextScanLines / lines, 1, text->MostRows());
    m.Write16(bda::kSegment, bda::kCharacterHeight, static_cast<uint16_t>(lines));
    bda::SetRows(m, rows);
    m.Write16(bda::kSegment, bda::kPageSize, PageBytesFor(rows * columns * 2));
}

void Bios::SetBlockSpecifier(Registers& r) { WriteSequencerRegister(Sequencer::kCharacterMapSelect, r.bl()); }

void Bios::GetFontInformation(Registers& r) {
    const Memory& m = machine_.memory;
    std::optional<FarAddress> font;
    switch (r.bh()) {
        case 0x00: font = machine_.Vector(kGraphicsCharactersHigh); break;
        case 0x01: font = machine_.Vector(kGraphicsCharacters); break;
        case 0x02: font = kRomFont8x14Address; break;
        case 0x03: font = kRomFont8x8Address; break;
        case 0x04:
            font = FarAddress{kRomFont8x8Address.segment,
                              static_cast<uint16_t>(kRomFont8x8Address.offset + kHighHalfOf8x8)};
            break;
        case 0x05:
        case 0x07: font = kRomAlternatesAddress; break;
        case 0x06: font = kRomFont8x16Address; break;
        default: break;
    }
    if (font) {
        r.es = font->segment;
        r.bp = font->offset;
    }
    r.cx = bda::CharacterHeight(m);
    r.set_dl(static_cast<uint8_t>(bda::Rows(m) - 1));
}

}  // namespace platform
