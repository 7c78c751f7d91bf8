// INT 10h AH=11h: the fonts of plane 2 and the screen's rows they make.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bios_calls.h"
#include "platform/bios_data_area.h"
#include "platform/machine.h"
#include "platform/rom_fonts.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

struct CharacterGeneratorFixture : ::testing::Test {
    CharacterGeneratorFixture() {
        m.cpu.ss = 0x4000;
        m.cpu.sp = 0x1000;
    }
    Registers Font(uint8_t function, Registers r = {}) {
        r.ax = static_cast<uint16_t>(0x1100 | function);
        m.Interrupt(0x10, r);
        return r;
    }
    std::vector<uint8_t> Glyph(uint8_t block, uint8_t code, int lines) const {
        const auto glyph = m.fontPlanes.Glyph(block, code, lines);
        return {glyph.begin(), glyph.end()};
    }

    TestMachine t;
    Machine& m = t.machine;
};

constexpr uint16_t kTable = 0x5000;

TEST_F(CharacterGeneratorFixture, AModeSetLoadsTheRom8x16IntoBlock0) {
    int10::SetVideoMode(m, 3);
    EXPECT_EQ(m.fontPlanes.RomFontIn(0), RomFont::Font8x16);
    EXPECT_EQ(Glyph(0, 'A', 16), std::vector<uint8_t>(kRomFont8x16.begin() + 'A' * 16,
                                                       kRomFont8x16.begin() + 'A' * 16 + 16));
    EXPECT_EQ(m.sequencer.MapA(), 0);
    EXPECT_EQ(m.sequencer.MapB(), 0);
    EXPECT_EQ(bda::Rows(m.memory), 25);
    EXPECT_EQ(bda::CharacterHeight(m.memory), 16);
}

TEST_F(CharacterGeneratorFixture, AUserFontGoesIntoItsBlockFromItsFirstCode) {
    // Two glyphs of 4 lines for codes 41h and 42h of block 5.
    const std::array<uint8_t, 8> lines = {0x81, 0x42, 0x24, 0x18, 0xFF, 0x00, 0xFF, 0x00};
    for (uint16_t at = 0; at < lines.size(); ++at) m.memory.Write8(kTable, static_cast<uint16_t>(0x10 + at), lines[at]);
    const uint64_t revision = m.fontPlanes.Revision();
    Registers r;
    r.es = kTable;
    r.bp = 0x10;
    r.cx = 2;
    r.dx = 0x41;
    r.bx = 0x0405;
    Font(0x00, r);
    EXPECT_EQ(Glyph(5, 0x41, 4), (std::vector<uint8_t>{0x81, 0x42, 0x24, 0x18}));
    EXPECT_EQ(Glyph(5, 0x42, 4), (std::vector<uint8_t>{0xFF, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(Glyph(5, 0x43, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(m.memory.Read8(0xA000, static_cast<uint16_t>(FontPlanes::BlockOffset(5) + 0x41 * 32)), 0)
        << "plane 2 is not the memory at A000h";
    EXPECT_GT(m.fontPlanes.Revision(), revision);
    EXPECT_FALSE(m.fontPlanes.RomFontIn(5));
    EXPECT_EQ(bda::Rows(m.memory), 25) << "AL=00h leaves the screen's rows";

    // Codes past FFh are not loaded; neither is a glyph of no lines.
    r.dx = 0xFF;
    r.cx = 3;
    r.bx = 0x0400;
    Font(0x00, r);
    EXPECT_EQ(Glyph(0, 0xFF, 4), (std::vector<uint8_t>{0x81, 0x42, 0x24, 0x18}));
    EXPECT_EQ(m.fontPlanes.RomFontIn(0), std::nullopt);
    const auto before = Glyph(1, 0x20, 4);
    r.bx = 0x0001;
    r.dx = 0x20;
    Font(0x00, r);
    EXPECT_EQ(Glyph(1, 0x20, 4), before);
}

TEST_F(CharacterGeneratorFixture, TheLoadsThatMakeTheScreensFontSetItsRows) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t function;
        uint8_t lines;  // BH, for AL=10h
        int rows;
        uint16_t height, pageSize;
        std::optional<RomFont> rom;
    };
    const Case cases[] = {
        {"ROM 8x14: 28 rows", 3, 0x11, 0, 28, 14, 0x2000, RomFont::Font8x14},
        {"ROM 8x8: 50 rows", 3, 0x12, 0, 50, 8, 0x2000, RomFont::Font8x8},
        {"ROM 8x16: 25 rows", 3, 0x14, 0, 25, 16, 0x1000, RomFont::Font8x16},
        {"ROM 8x8 in 40 columns", 1, 0x12, 0, 50, 8, 0x1000, RomFont::Font8x8},
        {"a user font of 10 lines: 40 rows", 3, 0x10, 10, 40, 10, 0x2000, std::nullopt},
        {"a user font of 1 line: as many rows as the buffer holds", 3, 0x10, 1, 204, 1, 0x8000, std::nullopt},
        {"AL=01h leaves the rows", 3, 0x01, 0, 25, 16, 0x1000, RomFont::Font8x14},
    };
    for (const Case& c : cases) {
        int10::SetVideoMode(m, c.mode);
        Registers r;
        r.bx = static_cast<uint16_t>(c.lines << 8 | 0x00);
        r.cx = 256;
        r.es = kTable;
        Font(c.function, r);
        EXPECT_EQ(bda::Rows(m.memory), c.rows) << c.name;
        EXPECT_EQ(bda::CharacterHeight(m.memory), c.height) << c.name;
        EXPECT_EQ(bda::PageSize(m.memory), c.pageSize) << c.name;
        EXPECT_EQ(m.fontPlanes.RomFontIn(0), c.rom) << c.name;
    }
}

TEST_F(CharacterGeneratorFixture, TheRomFontsAreCodePage437) {
    struct Case {
        RomFont font;
        uint8_t code;
        std::vector<uint8_t> glyph;
    };
    const Case cases[] = {
        {RomFont::Font8x8, 'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
        // The three codes where the code page 865 font draws ø, Ø and ¤.
        {RomFont::Font8x14, 0x9B, {0x00, 0x00, 0x18, 0x18, 0x7C, 0xC6, 0xC0, 0xC0, 0xC6, 0x7C, 0x18, 0x18, 0x00, 0x00}},
        {RomFont::Font8x8, 0x9D, {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x18}},
        {RomFont::Font8x14, 0xAF, {0x00, 0x00, 0x00, 0x00, 0x00, 0xD8, 0x6C, 0x36, 0x6C, 0xD8, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        const auto lines = static_cast<std::size_t>(c.font);
        const auto glyphs = RomFontGlyphs(c.font);
        EXPECT_EQ(std::vector<uint8_t>(glyphs.begin() + c.code * lines, glyphs.begin() + (c.code + 1) * lines),
                  c.glyph)
            << int(c.font) << " lines, code " << std::hex << int(c.code);
    }
}

TEST_F(CharacterGeneratorFixture, TheBlockSpecifierSetsTheCharacterMaps) {
    Registers r;
    r.bx = 0x0004;  // map A block 1, map B block 0
    Font(0x03, r);
    EXPECT_EQ(m.sequencer.MapA(), 1);
    EXPECT_EQ(m.sequencer.MapB(), 0);
    EXPECT_EQ(m.sequencer.Register(Sequencer::kCharacterMapSelect), 0x04);
}

TEST_F(CharacterGeneratorFixture, FontInformationPointsAtTheRomsFonts) {
    struct Case {
        uint8_t bh;
        FarAddress font;
    };
    const Case cases[] = {
        {0x00, {0xC000, 0x1400}}, {0x01, kRomFont8x8Address}, {0x02, kRomFont8x14Address},
        {0x03, kRomFont8x8Address}, {0x04, {0xC000, 0x1400}}, {0x05, kRomAlternatesAddress},
        {0x06, kRomFont8x16Address}, {0x07, kRomAlternatesAddress},
    };
    for (const Case& c : cases) {
        Registers r;
        r.bx = static_cast<uint16_t>(c.bh << 8);
        r = Font(0x30, r);
        EXPECT_EQ((FarAddress{r.es, r.bp}), c.font) << "BH=" << int(c.bh);
        EXPECT_EQ(r.cx, 16);
        EXPECT_EQ(r.dl(), 24);
    }
    for (const RomFont font : {RomFont::Font8x8, RomFont::Font8x14, RomFont::Font8x16}) {
        const auto glyphs = RomFontGlyphs(font);
        const uint32_t at = Memory::Linear(RomFontAddress(font));
        EXPECT_TRUE(std::equal(glyphs.begin(), glyphs.end(), m.memory.View(at, glyphs.size()).begin()))
            << int(font) << " lines: the ROM holds the font";
    }
    EXPECT_EQ(m.memory.Read8(kRomAlternatesAddress.segment, kRomAlternatesAddress.offset), 0x00);

    Registers r;
    r.bx = 0x0000;
    Font(0x12, r);
    r = Font(0x30);
    EXPECT_EQ(r.cx, 8);
    EXPECT_EQ(r.dl(), 49);
}

TEST_F(CharacterGeneratorFixture, TheBiosScrollsAllTheRowsAFontGives) {
    Registers r;
    Font(0x12, r);
    m.memory.Write16(0xB800, static_cast<uint16_t>(49 * 160), 0x1E41);
    int10::ScrollUp(m, 1, 0x07, 49, 79);
    EXPECT_EQ(m.memory.Read16(0xB800, static_cast<uint16_t>(48 * 160)), 0x1E41);
    EXPECT_EQ(m.memory.Read16(0xB800, static_cast<uint16_t>(49 * 160)), 0x0720);
}

}  // namespace
}  // namespace platform
