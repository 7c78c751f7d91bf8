#include "display/shown_screen.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/bios_calls.h"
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

}  // namespace
}  // namespace display
