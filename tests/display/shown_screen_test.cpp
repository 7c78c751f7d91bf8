#include "display/shown_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "display/palette.h"
#include "platform/bios_calls.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace display {
namespace {

using platform::AttributeBit7;
using testing_support::TestMachine;

// What bit 7 does reaches the shown screen from the attribute controller, as a
// program or the machine's setting left it.
TEST(ShownScreenTest, Bit7IsWhatTheAttributeControllerSays) {
    TestMachine standard;
    TestMachine ice({.attributeBit7 = AttributeBit7::BackgroundIntensity});
    EXPECT_EQ(ReadShownScreen(standard.machine).bit7, AttributeBit7::Blink);
    EXPECT_EQ(ReadShownScreen(ice.machine).bit7, AttributeBit7::BackgroundIntensity);
    standard.machine.cpu.ss = 0x4000;
    standard.machine.cpu.sp = 0x1000;
    platform::int10::SetBlinkOrIntensity(standard.machine, AttributeBit7::BackgroundIntensity);
    EXPECT_EQ(ReadShownScreen(standard.machine).bit7, AttributeBit7::BackgroundIntensity);
    // The BIOS's byte alone is no register of the adapter's.
    standard.machine.memory.Write8(platform::bda::kSegment, platform::bda::kModeSelect, 0x29);
    EXPECT_EQ(ReadShownScreen(standard.machine).bit7, AttributeBit7::BackgroundIntensity);
}

// The rows a font leaves the screen reach it from the BIOS, no more than the mode's
// buffer holds.
TEST(ShownScreenTest, TheRowsAreThoseTheFontGives) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint16_t romFont;  // AX of the call that loads it, none: 0
        std::optional<uint8_t> rowsByte;  // written over 0040:0084 after it
        int rows, columns;
    };
    const Case cases[] = {
        {"mode 3", 3, 0, {}, 25, 80},
        {"the 8x8 font: 50 rows", 3, 0x1112, {}, 50, 80},
        {"the 8x14 font: 28 rows", 3, 0x1111, {}, 28, 80},
        {"40 columns of the 8x8", 1, 0x1112, {}, 50, 40},
        {"mode 7 of the 8x8", 7, 0x1112, {}, 50, 80},
        {"a program's 255 past what the buffer holds", 3, 0, 0xFF, 204, 80},
    };
    for (const Case& c : cases) {
        TestMachine t;
        t.machine.cpu.ss = 0x4000;
        t.machine.cpu.sp = 0x1000;
        platform::int10::SetVideoMode(t.machine, c.mode);
        if (c.romFont != 0) {
            platform::Registers r;
            r.ax = c.romFont;
            t.machine.Interrupt(0x10, r);
        }
        if (c.rowsByte) t.machine.memory.Write8(platform::bda::kSegment, platform::bda::kRowsMinusOne, *c.rowsByte);
        const ShownScreen screen = ReadShownScreen(t.machine);
        EXPECT_EQ(screen.Rows(), c.rows) << c.name;
        EXPECT_EQ(screen.Columns(), c.columns) << c.name;
    }
}

// The colours come from the DAC through the palette registers: after a mode set the
// standard sixteen, exactly; what a program changes shows.
TEST(ShownScreenTest, TheColoursAreTheDacsThroughThePaletteRegisters) {
    struct Case {
        const char* name;
        uint8_t mode;
        std::vector<uint16_t> calls;  // AX, BX, CX, DX of INT 10h calls, four words each
        std::vector<std::pair<int, Rgb>> changed;  // the colours not standard, by number
    };
    const Case cases[] = {
        {"mode 3 as the BIOS sets it", 3, {}, {}},
        {"mode 1 as the BIOS sets it", 1, {}, {}},
        {"mode 7: black, light grey and white as ever", 7, {}, {}},
        {"colour register 1 to orange", 3, {0x1010, 0x0001, 0x2000, 0x3F00}, {{1, {0xFF, 0x82, 0x00}}}},
        {"palette register 4 to colour register 3Fh", 3, {0x1000, 0x3F04, 0, 0}, {{4, {0xFF, 0xFF, 0xFF}}}},
        {"colour register 7 in mode 7", 7, {0x1010, 0x0008, 0x1515, 0x1500}, {{7, {0x55, 0x55, 0x55}}}},
    };
    for (const Case& c : cases) {
        TestMachine t;
        t.machine.cpu.ss = 0x4000;
        t.machine.cpu.sp = 0x1000;
        platform::int10::SetVideoMode(t.machine, c.mode);
        for (std::size_t at = 0; at < c.calls.size(); at += 4) {
            platform::Registers r;
            r.ax = c.calls[at];
            r.bx = c.calls[at + 1];
            r.cx = c.calls[at + 2];
            r.dx = c.calls[at + 3];
            t.machine.Interrupt(0x10, r);
        }
        std::array<Rgb, 16> expected = StandardColors();
        for (const auto& [number, color] : c.changed) expected[static_cast<std::size_t>(number)] = color;
        EXPECT_EQ(ReadShownScreen(t.machine).colors, expected) << c.name;
    }
}

// A colour plane left out reads as 0 before the palette: bit 3 no longer brightens.
TEST(ShownScreenTest, AColourPlaneLeftOutDropsItsBit) {
    TestMachine t;
    platform::Machine& m = t.machine;
    (void)m.In(platform::port::kInputStatusColour);
    m.Out(platform::port::kAttributeController, 0x32);  // colour plane enable
    m.Out(platform::port::kAttributeController, 0x07);
    const ShownScreen screen = ReadShownScreen(m);
    for (int number = 8; number < 16; ++number) {
        EXPECT_EQ(screen.colors[static_cast<std::size_t>(number)], StandardColors()[static_cast<std::size_t>(number - 8)])
            << number;
    }
}

// The sequencer's clocking mode gives a character 8 dots or 9.
TEST(ShownScreenTest, TheCellWidthIsTheSequencers) {
    TestMachine t;
    platform::Machine& m = t.machine;
    EXPECT_EQ(ReadShownScreen(m).cellWidth, 9);
    m.Out(platform::port::kSequencerIndex, 0x01);
    m.Out(platform::port::kSequencerData, 0x01);
    EXPECT_EQ(ReadShownScreen(m).cellWidth, 8);
}

// A font a program loads reaches the screen, of 512 glyphs when maps A and B differ;
// the mode set's ROM font does not, so the front end's draws it.
TEST(ShownScreenTest, TheFontIsTheCharacterMapsOnceAProgramLoadsOne) {
    TestMachine t;
    platform::Machine& m = t.machine;
    m.cpu.ss = 0x4000;
    m.cpu.sp = 0x1000;
    EXPECT_EQ(ReadShownScreen(m).font.Get(), nullptr);
    for (uint16_t line = 0; line < 16; ++line) m.memory.Write8(0x5000, line, 0xAA);
    platform::Registers load{.ax = 0x1100, .bx = 0x1000, .cx = 1, .dx = 'A', .bp = 0, .es = 0x5000};
    m.Interrupt(0x10, load);
    const ShownScreen one = ReadShownScreen(m);
    ASSERT_NE(one.font.Get(), nullptr);
    EXPECT_EQ(one.font.Get()->GlyphCount(), 256u);
    EXPECT_EQ(one.font.Get()->Glyph('A')[7], 0xAA);
    EXPECT_EQ(one.font.Get()->Glyph('B')[4], kVgaFont.Glyph('B')[4]);
    EXPECT_EQ(ReadShownScreen(m), one) << "read again with the same glyphs";

    platform::Registers maps{.ax = 0x1103, .bx = 0x0004};  // map A block 1
    m.Interrupt(0x10, maps);
    const ShownScreen two = ReadShownScreen(m);
    ASSERT_NE(two.font.Get(), nullptr);
    EXPECT_EQ(two.font.Get()->GlyphCount(), 512u);
    EXPECT_EQ(two.font.Get()->GlyphOfCell('A', 0x07)[7], 0xAA);
    EXPECT_EQ(two.font.Get()->GlyphOfCell('A', 0x0F)[7], 0x00) << "block 1 holds nothing yet";
    EXPECT_NE(two, one);
}

}  // namespace
}  // namespace display
