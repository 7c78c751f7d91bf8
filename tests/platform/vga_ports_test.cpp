// The VGA's DAC, attribute controller and sequencer as a program reaches them: through
// the machine's ports.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

// One port access: a write of `value`, or a read that expects `value`.
struct Access {
    enum Kind { Out, In } kind;
    uint16_t port;
    uint8_t value;
};

void RunAccesses(Machine& m, const std::vector<Access>& accesses, const char* name) {
    for (std::size_t step = 0; step < accesses.size(); ++step) {
        const Access& access = accesses[step];
        if (access.kind == Access::Out) {
            m.Out(access.port, access.value);
        } else {
            EXPECT_EQ(m.In(access.port), access.value) << name << ", step " << step << ", port " << std::hex
                                                        << access.port;
        }
    }
}

constexpr Access Out(uint16_t port, uint8_t value) { return {Access::Out, port, value}; }
constexpr Access In(uint16_t port, uint8_t value) { return {Access::In, port, value}; }

TEST(VgaPortsTest, TheDacTakesItsChannelsInTurn) {
    struct Case {
        const char* name;
        std::vector<Access> accesses;
    };
    const Case cases[] = {
        {"a register written and read back, the index moving on after blue",
         {Out(0x3C8, 0x05), Out(0x3C9, 0x3F), Out(0x3C9, 0x10), Out(0x3C9, 0x01), In(0x3C8, 0x06),
          Out(0x3C7, 0x05), In(0x3C9, 0x3F), In(0x3C9, 0x10), In(0x3C9, 0x01), In(0x3C8, 0x06)}},
        {"six bits a channel", {Out(0x3C8, 0x20), Out(0x3C9, 0xFF), Out(0x3C9, 0x40), Out(0x3C9, 0x81),
                                Out(0x3C7, 0x20), In(0x3C9, 0x3F), In(0x3C9, 0x00), In(0x3C9, 0x01)}},
        {"the state tells a read index from a write index",
         {Out(0x3C7, 0x00), In(0x3C7, 0x03), Out(0x3C8, 0x00), In(0x3C7, 0x00)}},
        {"a new index starts again at red, the half-written register unchanged",
         {Out(0x3C8, 0x30), Out(0x3C9, 0x11), Out(0x3C9, 0x12), Out(0x3C8, 0x30), Out(0x3C9, 0x21),
          Out(0x3C9, 0x22), Out(0x3C9, 0x23), Out(0x3C7, 0x30), In(0x3C9, 0x21), In(0x3C9, 0x22),
          In(0x3C9, 0x23)}},
        {"past register FFh the index goes on at 00h",
         {Out(0x3C8, 0xFF), Out(0x3C9, 1), Out(0x3C9, 2), Out(0x3C9, 3), Out(0x3C9, 4), Out(0x3C9, 5),
          Out(0x3C9, 6), Out(0x3C7, 0xFF), In(0x3C9, 1), In(0x3C9, 2), In(0x3C9, 3), In(0x3C9, 4),
          In(0x3C9, 5), In(0x3C9, 6)}},
        {"the pixel mask", {In(0x3C6, 0xFF), Out(0x3C6, 0x0F), In(0x3C6, 0x0F)}},
    };
    for (const Case& c : cases) {
        TestMachine t;
        RunAccesses(t.machine, c.accesses, c.name);
    }
}

TEST(VgaPortsTest, ThePixelMaskPicksTheRegisterShown) {
    TestMachine t;
    Dac& dac = t.machine.dac;
    t.machine.Out(0x3C8, 0x13);
    for (const uint8_t channel : {0x01, 0x02, 0x03}) t.machine.Out(0x3C9, channel);
    t.machine.Out(0x3C6, 0x0F);
    EXPECT_EQ(dac.Shown(0xF3), dac.Color(0x03));
    EXPECT_EQ(dac.Shown(0x13), dac.Color(0x03));
    t.machine.Out(0x3C6, 0xFF);
    EXPECT_EQ(dac.Shown(0x13), (DacColor{0x01, 0x02, 0x03}));
}

TEST(VgaPortsTest, TheAttributeControllersRegistersReadBack) {
    TestMachine t;
    Machine& m = t.machine;
    const auto write = [&](uint8_t index, uint8_t value) {
        (void)m.In(port::kInputStatusColour);
        m.Out(port::kAttributeController, index | AttributeController::kPaletteSource);
        m.Out(port::kAttributeController, value);
        return m.In(port::kAttributeData);
    };
    EXPECT_EQ(write(0x01, 0xFF), 0x3F) << "a palette register keeps six bits";
    EXPECT_EQ(write(0x0F, 0x2A), 0x2A);
    EXPECT_EQ(write(0x11, 0xC4), 0xC4) << "the overscan keeps eight";
    EXPECT_EQ(write(0x12, 0x07), 0x07);
    EXPECT_EQ(write(0x14, 0x0C), 0x0C);
    EXPECT_EQ(write(0x15, 0x55), 0x00) << "no register past 14h";
}

TEST(VgaPortsTest, AColoursDacIndexComesFromItsPaletteRegisterAndColourSelect) {
    struct Case {
        const char* name;
        uint8_t palette5;  // palette register 05h
        uint8_t planeEnable, colorSelect, modeControl;
        uint8_t color;
        uint8_t dacIndex;
    };
    const Case cases[] = {
        {"the palette register as it is", 0x2D, 0x0F, 0x00, 0x0C, 0x05, 0x2D},
        {"colour select's bits 3-2 on top", 0x2D, 0x0F, 0x0C, 0x0C, 0x05, 0xED},
        {"P5-4 select: colour select's bits 1-0 for bits 5-4", 0x2D, 0x0F, 0x0E, 0x8C, 0x05, 0xED},
        {"P5-4 select with page 1", 0x3D, 0x0F, 0x01, 0x8C, 0x05, 0x1D},
        {"a plane disabled: colour 0Dh reads as 05h", 0x2D, 0x07, 0x00, 0x0C, 0x0D, 0x2D},
    };
    for (const Case& c : cases) {
        TestMachine t;
        Machine& m = t.machine;
        for (const auto& [index, value] : {std::pair<uint8_t, uint8_t>{0x05, c.palette5},
                                          {0x12, c.planeEnable},
                                          {0x14, c.colorSelect},
                                          {0x10, c.modeControl}}) {
            (void)m.In(port::kInputStatusColour);
            m.Out(port::kAttributeController, index | AttributeController::kPaletteSource);
            m.Out(port::kAttributeController, value);
        }
        EXPECT_EQ(m.attributeController.DacIndex(c.color), c.dacIndex) << c.name;
    }
}

TEST(VgaPortsTest, TheSequencerSelectsTheCharacterMapsAndTheDots) {
    struct Case {
        const char* name;
        uint8_t mapSelect, clocking;
        uint8_t mapA, mapB;
        int width;
    };
    const Case cases[] = {
        {"after a mode set: block 0 for both, 9 dots", 0x00, 0x00, 0, 0, 9},
        {"blocks 1 and 0: 512 characters", 0x04, 0x01, 1, 0, 8},
        {"the high bits: map A block 4, map B block 7", 0x13 | 0x20, 0x00, 4, 7, 9},
        {"both block 3", 0x0F, 0x00, 3, 3, 9},
    };
    for (const Case& c : cases) {
        TestMachine t;
        Machine& m = t.machine;
        RunAccesses(m, {Out(0x3C4, 0x03), Out(0x3C5, c.mapSelect), In(0x3C5, c.mapSelect), Out(0x3C4, 0x01),
                Out(0x3C5, c.clocking), In(0x3C4, 0x01)},
            c.name);
        EXPECT_EQ(m.sequencer.MapA(), c.mapA) << c.name;
        EXPECT_EQ(m.sequencer.MapB(), c.mapB) << c.name;
        EXPECT_EQ(m.sequencer.CharacterWidth(), c.width) << c.name;
    }
    TestMachine t;
    RunAccesses(t.machine, {Out(0x3C4, 0x05), Out(0x3C5, 0x77), In(0x3C5, 0x00)}, "no register past 04h");
}

}  // namespace
}  // namespace platform
