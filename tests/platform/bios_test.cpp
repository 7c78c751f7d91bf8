#include "platform/bios.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_calls.h"
#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

struct VideoFixture : ::testing::Test {
    VideoFixture() {
        m.cpu.ss = 0x4000;
        m.cpu.sp = 0x1000;
    }
    Registers Video(uint8_t function, Registers r = {}) {
        r.set_ah(function);
        m.Interrupt(0x10, r);
        return r;
    }
    uint16_t Cell(int row, int column) const {
        return m.memory.Read16(0xB800, static_cast<uint16_t>(bda::PageStart(m.memory) + (row * 80 + column) * 2));
    }
    void Fill() {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                m.memory.Write16(0xB800, static_cast<uint16_t>((row * 80 + column) * 2),
                                 Registers::Pair(0x1E, static_cast<uint8_t>('A' + row)));
            }
        }
    }

    TestMachine t;
    Machine& m = t.machine;
};

TEST_F(VideoFixture, SetModeClearsTheBufferAndSetsTheDataArea) {
    struct Row {
        uint8_t mode;
        uint16_t segment, columns, pageSize;
        uint8_t cursorStart, cursorEnd;
    };
    const Row rows[] = {
        {0, 0xB800, 40, 0x0800, 6, 7},
        {1, 0xB800, 40, 0x0800, 6, 7},
        {3, 0xB800, 80, 0x1000, 6, 7},
        {7, 0xB000, 80, 0x1000, 11, 12},
    };
    for (const Row& row : rows) {
        m.memory.Write16(row.segment, 0x0F9E, 0x4141);
        Registers r;
        r.set_al(row.mode);
        Video(0x00, r);
        EXPECT_EQ(bda::VideoMode(m.memory), row.mode);
        EXPECT_EQ(bda::Columns(m.memory), row.columns) << "mode " << int(row.mode);
        EXPECT_EQ(bda::PageSize(m.memory), row.pageSize) << "mode " << int(row.mode);
        EXPECT_EQ(bda::CursorStartLine(m.memory), row.cursorStart) << "mode " << int(row.mode);
        EXPECT_EQ(bda::CursorEndLine(m.memory), row.cursorEnd) << "mode " << int(row.mode);
        EXPECT_EQ(m.memory.Read16(row.segment, 0x0F9E), 0x0720) << "blank cells in grey on black";
        const Registers back = Video(0x0F);
        EXPECT_EQ(back.al(), row.mode);
        EXPECT_EQ(back.ah(), row.columns);
        EXPECT_EQ(back.bh(), 0);
    }
}

TEST_F(VideoFixture, CursorTypeAndPositionGoToTheDataArea) {
    Registers r;
    r.cx = 0x2607;  // hidden, start 6, end 7
    Video(0x01, r);
    EXPECT_EQ(bda::CursorStartLine(m.memory), 0x26);
    EXPECT_EQ(bda::CursorEndLine(m.memory), 0x07);
    r = {};
    r.set_bh(1);
    r.dx = Registers::Pair(23, 79);
    Video(0x02, r);
    EXPECT_EQ(bda::Cursor(m.memory, 1).row, 23);
    EXPECT_EQ(bda::Cursor(m.memory, 1).column, 79);
    EXPECT_EQ(bda::Cursor(m.memory, 0).row, 0) << "each page has its own cursor";
}

TEST_F(VideoFixture, WriteCharacterRepeatsAtTheCursorWithoutMovingIt) {
    Registers r;
    r.dx = Registers::Pair(2, 78);
    Video(0x02, r);
    r = {};
    r.set_al('*');
    r.set_bl(0x4F);
    r.cx = 3;
    Video(0x09, r);
    EXPECT_EQ(Cell(2, 78), 0x4F2A);
    EXPECT_EQ(Cell(2, 79), 0x4F2A);
    EXPECT_EQ(Cell(3, 0), 0x4F2A) << "a count runs on into the next row";
    EXPECT_EQ(Cell(3, 1), 0x0720);
    EXPECT_EQ(bda::Cursor(m.memory, 0).column, 78);
}

TEST_F(VideoFixture, ScrollUpMovesTheWindowAndBlanksItsBottom) {
    struct Row {
        const char* name;
        uint8_t lines;
        int top, bottom;
        // What rows top and bottom hold afterwards: a letter of the filled screen, or ' '.
        char topAfter, bottomAfter;
    };
    const Row rows[] = {
        {"one line over rows 1-24", 1, 0, 23, 'B', ' '},
        {"three lines", 3, 0, 23, 'D', ' '},
        {"a count of zero blanks the window", 0, 0, 24, ' ', ' '},
        {"more lines than the window blanks it", 30, 5, 10, ' ', ' '},
    };
    for (const Row& row : rows) {
        Fill();
        Registers r;
        r.set_al(row.lines);
        r.set_bh(0x17);
        r.cx = Registers::Pair(static_cast<uint8_t>(row.top), 0);
        r.dx = Registers::Pair(static_cast<uint8_t>(row.bottom), 79);
        Video(0x06, r);
        const auto expect = [&](int screenRow, char letter) {
            const uint16_t want = letter == ' ' ? 0x1720 : Registers::Pair(0x1E, static_cast<uint8_t>(letter));
            EXPECT_EQ(Cell(screenRow, 40), want) << row.name << ", row " << screenRow;
        };
        expect(row.top, row.topAfter);
        expect(row.bottom, row.bottomAfter);
        if (row.bottom < 24) expect(row.bottom + 1, static_cast<char>('A' + row.bottom + 1));
    }
}

TEST_F(VideoFixture, ScrollActsOnThePageTheStartWordNames) {
    m.memory.Write16(bda::kSegment, bda::kPageStart, 0x1000);  // page 1 of an 80-column mode
    m.memory.Write16(0xB800, 0x1000, 0x0741);
    m.memory.Write16(0xB800, 0x0000, 0x0742);
    Registers r;
    r.set_bh(0x07);
    r.dx = Registers::Pair(24, 79);
    Video(0x06, r);
    EXPECT_EQ(m.memory.Read16(0xB800, 0x1000), 0x0720);
    EXPECT_EQ(m.memory.Read16(0xB800, 0x0000), 0x0742) << "page 0 untouched";
}

TEST_F(VideoFixture, AFunctionTheBiosLacksIsReported) {
    try {
        Video(0x0E);
        FAIL() << "no fault";
    } catch (const PlatformFault& fault) {
        EXPECT_STREQ(fault.what(), "INT 10h function 0Eh is not provided by this BIOS");
    }
}

TEST_F(VideoFixture, APaletteFunctionTheBiosLacksIsReported) {
    Registers r;
    r.set_al(0x11);
    try {
        Video(0x10, r);
        FAIL() << "no fault";
    } catch (const PlatformFault& fault) {
        EXPECT_STREQ(fault.what(), "INT 10h function 1011h is not provided by this BIOS");
    }
}

// What bit 7 of an attribute does, where the adapter and the BIOS keep it: the
// attribute controller's blink enable, and bit 5 of the mode-select byte.
struct Bit7State {
    AttributeBit7 shown;
    uint8_t modeSelect;
};

// A stack somewhere harmless, as a program would have one.
void GiveStack(Machine& m) {
    m.cpu.ss = 0x4000;
    m.cpu.sp = 0x1000;
}

Bit7State Bit7StateOf(const Machine& m) { return {m.attributeController.Bit7(), bda::ModeSelect(m.memory)}; }

constexpr AttributeBit7 kBlink = AttributeBit7::Blink;
constexpr AttributeBit7 kIntensity = AttributeBit7::BackgroundIntensity;

// INT 10h AX=1003h in turn with each BL of `calls`, on a machine in `mode` whose
// setting is `setting`; then, with `modeSetAfter`, a mode set of `mode` again.
struct Bit7Case {
    const char* name;
    AttributeBit7 setting;
    uint8_t mode;
    std::vector<uint8_t> calls;
    bool modeSetAfter;
    AttributeBit7 shown;
    uint8_t modeSelect;
};

const Bit7Case kBit7Cases[] = {
    {"the machine starts blinking", kBlink, 3, {}, false, kBlink, 0x29},
    {"--ice: it starts with the backgrounds' intensity", kIntensity, 3, {}, false, kIntensity, 0x09},
    {"BL=0 turns blinking off", kBlink, 3, {0}, false, kIntensity, 0x09},
    {"BL=1 turns it on again", kBlink, 3, {0, 1}, false, kBlink, 0x29},
    {"BL=1 turns it on on an --ice machine", kIntensity, 3, {1}, false, kBlink, 0x29},
    {"another BL changes nothing", kBlink, 3, {0, 2}, false, kIntensity, 0x09},
    {"40 columns keep their own mode-select bits", kBlink, 1, {0}, false, kIntensity, 0x08},
    {"mode 7: BL=0 makes bit 7 the background's intensity", kBlink, 7, {0}, false, kIntensity, 0x09},
    {"a mode set turns blinking on again", kBlink, 3, {0}, true, kBlink, 0x29},
    {"mode 7's mode set likewise", kBlink, 7, {0}, true, kBlink, 0x29},
    {"a mode set of an --ice machine turns it off again", kIntensity, 3, {1}, true, kIntensity, 0x09},
};

TEST(BiosTest, BlinkOrTheBackgroundsIntensity) {
    for (const Bit7Case& c : kBit7Cases) {
        SCOPED_TRACE(c.name);
        TestMachine t({.videoMode = c.mode, .attributeBit7 = c.setting});
        Machine& m = t.machine;
        GiveStack(m);
        for (const uint8_t bl : c.calls) {
            Registers r;
            r.ax = 0x1003;
            r.set_bl(bl);
            m.Interrupt(0x10, r);
        }
        if (c.modeSetAfter) int10::SetVideoMode(m, c.mode);
        const Bit7State state = Bit7StateOf(m);
        EXPECT_EQ(state.shown, c.shown);
        EXPECT_EQ(state.modeSelect, c.modeSelect);
    }
}

// The mode-select byte a mode set leaves at 0040:0065, each mode's with its blink
// bit, and without it on an --ice machine; the graphics modes' mode control knows no
// blink.
TEST(BiosTest, EachModeSetLeavesItsModeSelectByte) {
    struct Row {
        uint8_t mode;
        uint8_t blinking, ice;
        AttributeBit7 shown;
    };
    const Row rows[] = {
        {0, 0x2C, 0x0C, kBlink},     {1, 0x28, 0x08, kBlink},     {2, 0x2D, 0x0D, kBlink},     {3, 0x29, 0x09, kBlink},
        {4, 0x2A, 0x0A, kIntensity}, {5, 0x2E, 0x0E, kIntensity}, {6, 0x1E, 0x1E, kIntensity}, {7, 0x29, 0x09, kBlink},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << int(row.mode));
        TestMachine blinking;
        TestMachine ice({.attributeBit7 = kIntensity});
        for (Machine* m : {&blinking.machine, &ice.machine}) {
            GiveStack(*m);
            int10::SetVideoMode(*m, row.mode);
        }
        EXPECT_EQ(bda::ModeSelect(blinking.machine.memory), row.blinking);
        EXPECT_EQ(bda::ModeSelect(ice.machine.memory), row.ice);
        EXPECT_EQ(blinking.machine.attributeController.Bit7(), row.shown);
        EXPECT_EQ(ice.machine.attributeController.Bit7(), kIntensity);
    }
}

TEST(BiosTest, TheTypedCallSwitchesBlinkAsItsRegistersDo) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    int10::SetBlinkOrIntensity(m, kIntensity);
    EXPECT_EQ(Bit7StateOf(m).shown, kIntensity);
    EXPECT_EQ(Bit7StateOf(m).modeSelect, 0x09);
    int10::SetBlinkOrIntensity(m, kBlink);
    EXPECT_EQ(Bit7StateOf(m).shown, kBlink);
    EXPECT_EQ(Bit7StateOf(m).modeSelect, 0x29);
}

// The ticks a sleeping machine counts on waking, in one step, come out as that many
// ticks of INT 08h would: the machine's tests run the two side by side.
TEST(BiosTest, CountTicksMovesTheTimeOfDayOnAcrossMidnight) {
    struct Row {
        const char* name;
        uint32_t start;
        uint64_t ticks;
        uint32_t count;
        uint8_t midnightFlag;
    };
    constexpr uint32_t kDay = bda::kTicksPerDay;
    const Row rows[] = {
        {"none", 100, 0, 100, 0},
        {"one", 100, 1, 101, 0},
        {"ten seconds", 0, 182, 182, 0},
        {"up to the last tick of the day", kDay - 10, 9, kDay - 1, 0},
        {"onto midnight", kDay - 10, 10, 0, 1},
        {"past midnight", kDay - 10, 15, 5, 1},
        {"a whole day and one", 7, kDay + 1, 8, 1},
        {"from a count past the day, which the first tick ends", kDay + 100, 3, 2, 1},
        {"from the highest count, which wraps to 0 without midnight", 0xFFFFFFFF, 2, 1, 0},
    };
    for (const Row& row : rows) {
        TestMachine t;
        Memory& m = t.machine.memory;
        bda::SetTickCount(m, row.start);
        t.machine.bios.CountTicks(row.ticks);
        EXPECT_EQ(bda::TickCount(m), row.count) << row.name;
        EXPECT_EQ(m.Read8(bda::kSegment, bda::kMidnightFlag), row.midnightFlag) << row.name;
    }
}

TEST(BiosTest, PrinterPortsFollowTheConfiguration) {
    TestMachine t({.videoMode = 3, .memoryKb = 640, .printerPorts = 2});
    const Memory& m = t.machine.memory;
    EXPECT_EQ(m.Read16(bda::kSegment, bda::kPrinterPorts), 0x03BC);
    EXPECT_EQ(m.Read16(bda::kSegment, bda::kPrinterPorts + 2), 0x0378);
    EXPECT_EQ(m.Read16(bda::kSegment, bda::kPrinterPorts + 4), 0x0000);
    EXPECT_EQ(m.Read16(bda::kSegment, bda::kEquipment) >> 14, 2);
}

TEST(BiosTest, TheMachineStartsInTheConfiguredMode) {
    TestMachine t({.videoMode = 7, .memoryKb = 640, .printerPorts = 0});
    const Memory& m = t.machine.memory;
    EXPECT_EQ(bda::VideoMode(m), 7);
    EXPECT_EQ(m.Read16(bda::kSegment, bda::kEquipment) & bda::kEquipmentVideoMask, bda::kEquipmentMonochrome);
    EXPECT_EQ(m.Read16(0xB000, 0), 0x0720);
}

}  // namespace
}  // namespace platform
