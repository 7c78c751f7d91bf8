#include "platform/bios.h"

#include <gtest/gtest.h>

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
