// INT 10h AH=10h and the palette a text mode starts with.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/bios_calls.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

struct PaletteFixture : ::testing::Test {
    PaletteFixture() {
        m.cpu.ss = 0x4000;
        m.cpu.sp = 0x1000;
    }
    Registers Palette(uint8_t function, Registers r = {}) {
        r.ax = static_cast<uint16_t>(0x1000 | function);
        m.Interrupt(0x10, r);
        return r;
    }
    // The colour a text cell's colour `color` shows in, at 6 bits a channel.
    DacColor Shown(uint8_t color) const { return m.dac.Shown(m.attributeController.DacIndex(color)); }

    TestMachine t;
    Machine& m = t.machine;
};

constexpr uint16_t kTable = 0x5000;  // a segment for the tables the calls take

TEST_F(PaletteFixture, TheTextModesShowTheStandardSixteenColours) {
    // Two thirds of a channel are 2Ah, a third 15h; brown has green at a third.
    constexpr std::array<DacColor, 16> kColors = {{
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
        {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
        {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
        {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
    }};
    for (const uint8_t mode : {0, 1, 2, 3}) {
        int10::SetVideoMode(m, mode);
        for (uint8_t color = 0; color < 16; ++color) {
            EXPECT_EQ(Shown(color), kColors[color]) << "mode " << int(mode) << ", colour " << int(color);
        }
    }
    // Mode 7's looks are black, light grey and white.
    int10::SetVideoMode(m, 7);
    EXPECT_EQ(Shown(0), (DacColor{0, 0, 0}));
    EXPECT_EQ(Shown(7), (DacColor{0x2A, 0x2A, 0x2A}));
    EXPECT_EQ(Shown(15), (DacColor{0x3F, 0x3F, 0x3F}));
}

TEST_F(PaletteFixture, AModeSetPutsBackWhatAProgramChanged) {
    Registers r;
    r.bx = 0x3F01;  // palette register 1 to white
    Palette(0x00, r);
    r = {};
    r.bx = 0x0003;
    r.dx = 0x0100;  // colour register 3's red
    Palette(0x10, r);
    r.bx = 0x0000;
    Palette(0x13, r);
    r.bx = 0x0101;
    Palette(0x13, r);
    int10::SetVideoMode(m, 3);
    EXPECT_EQ(Shown(1), (DacColor{0x00, 0x00, 0x2A}));
    EXPECT_EQ(Shown(3), (DacColor{0x00, 0x2A, 0x2A}));
    EXPECT_EQ(m.attributeController.Register(AttributeController::kColorSelect), 0x00);
}

TEST_F(PaletteFixture, PaletteRegistersAreSetAndReadOneByOneOrAllTogether) {
    Registers r;
    r.bx = 0x2A05;
    Palette(0x00, r);
    r.bx = 0x0005;
    EXPECT_EQ(Palette(0x07, r).bh(), 0x2A);
    r.bx = 0x1510;  // no register 10h: nothing changes
    Palette(0x00, r);
    EXPECT_EQ(m.attributeController.Register(AttributeController::kModeControl), 0x0C);
    r.bx = 0x0900;
    Palette(0x01, r);
    EXPECT_EQ(Palette(0x08).bh(), 0x09);

    for (uint8_t index = 0; index < 17; ++index) m.memory.Write8(kTable, index, static_cast<uint8_t>(0x30 + index));
    r = {};
    r.es = kTable;
    Palette(0x02, r);
    EXPECT_EQ(m.attributeController.Register(0x00), 0x30);
    EXPECT_EQ(m.attributeController.Register(0x0F), 0x3F);
    EXPECT_EQ(m.attributeController.Register(AttributeController::kOverscan), 0x40) << "the 17th byte";
    r.dx = 0x0100;
    Palette(0x09, r);
    for (uint8_t index = 0; index < 17; ++index) {
        EXPECT_EQ(m.memory.Read8(kTable, static_cast<uint16_t>(0x0100 + index)), 0x30 + index) << int(index);
    }
}

TEST_F(PaletteFixture, ColourRegistersAreSetAndReadOneByOneOrInBlocks) {
    Registers r;
    r.bx = 0x0042;
    r.dx = 0x3F00;
    r.cx = 0x1520;
    Palette(0x10, r);
    r = {};
    r.bx = 0x0042;
    r = Palette(0x15, r);
    EXPECT_EQ(r.dh(), 0x3F);
    EXPECT_EQ(r.ch(), 0x15);
    EXPECT_EQ(r.cl(), 0x20);

    // Three registers from FEh on: FEh, FFh, then 00h.
    const uint8_t channels[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (uint16_t at = 0; at < 9; ++at) m.memory.Write8(kTable, at, channels[at]);
    r = {};
    r.bx = 0x00FE;
    r.cx = 3;
    r.es = kTable;
    Palette(0x12, r);
    EXPECT_EQ(m.dac.Color(0xFF), (DacColor{4, 5, 6}));
    EXPECT_EQ(m.dac.Color(0x00), (DacColor{7, 8, 9}));
    r.dx = 0x0100;
    Palette(0x17, r);
    for (uint16_t at = 0; at < 9; ++at) {
        EXPECT_EQ(m.memory.Read8(kTable, static_cast<uint16_t>(0x0100 + at)), channels[at]) << at;
    }
}

TEST_F(PaletteFixture, ColourPagingAndThePixelMask) {
    struct Case {
        const char* name;
        uint8_t pagingBh;  // AX=1013h BL=00h
        uint8_t pageBh;    // AX=1013h BL=01h
        uint8_t colorSelect, pagingState, pageState;
    };
    const Case cases[] = {
        {"four pages of 64, page 2", 0x00, 0x02, 0x08, 0, 2},
        {"sixteen pages of 16, page 9", 0x01, 0x09, 0x09, 1, 9},
    };
    for (const Case& c : cases) {
        Registers r;
        r.bx = static_cast<uint16_t>(c.pagingBh << 8 | 0x00);
        Palette(0x13, r);
        r.bx = static_cast<uint16_t>(c.pageBh << 8 | 0x01);
        Palette(0x13, r);
        EXPECT_EQ(m.attributeController.Register(AttributeController::kColorSelect), c.colorSelect) << c.name;
        const Registers state = Palette(0x1A);
        EXPECT_EQ(state.bl(), c.pagingState) << c.name;
        EXPECT_EQ(state.bh(), c.pageState) << c.name;
    }
    Registers r;
    r.bx = 0x000F;
    Palette(0x18, r);
    EXPECT_EQ(m.dac.PixelMask(), 0x0F);
    EXPECT_EQ(Palette(0x19).bl(), 0x0F);
}

}  // namespace
}  // namespace platform
