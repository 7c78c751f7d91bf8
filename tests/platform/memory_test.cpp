#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

TEST(MemoryTest, LinearAddressWrapsAtOneMebibyte) {
    struct Row {
        const char* name;
        uint16_t segment, offset;
        uint32_t linear;
    };
    const Row rows[] = {
        {"origin", 0x0000, 0x0000, 0x00000},
        {"segment times sixteen plus offset", 0x1234, 0x5678, 0x179B8},
        {"many names for one byte", 0x0040, 0x0010, 0x00410},
        {"top of memory", 0xF000, 0xFFFF, 0xFFFFF},
        {"past the top wraps to the bottom", 0xFFFF, 0x0010, 0x00000},
        {"highest segment and offset", 0xFFFF, 0xFFFF, 0x0FFEF},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Memory::Linear(row.segment, row.offset), row.linear) << row.name;
    }
}

TEST(MemoryTest, WordsAreLittleEndianAndWrapInsideTheSegment) {
    Memory memory;
    memory.Write16(0x2000, 0x0010, 0xBEEF);
    EXPECT_EQ(memory.Read8(0x2000, 0x0010), 0xEF);
    EXPECT_EQ(memory.Read8(0x2000, 0x0011), 0xBE);
    EXPECT_EQ(memory.Read16(0x2001, 0x0000), 0xBEEF) << "the same bytes through another segment";

    memory.Write16(0x3000, 0xFFFF, 0x1234);
    EXPECT_EQ(memory.Read8(0x3000, 0xFFFF), 0x34);
    EXPECT_EQ(memory.Read8(0x3000, 0x0000), 0x12) << "the high byte goes to offset 0 of the segment";
    EXPECT_EQ(memory.Read8(0x4000, 0x0000), 0x00) << "not into the next segment";
}

TEST(MemoryTest, FarPointersKeepTheOffsetFirst) {
    Memory memory;
    memory.WriteFar(0, 0x0020, {0xF000, 0xFEA5});
    EXPECT_EQ(memory.Read16(0, 0x0020), 0xFEA5);
    EXPECT_EQ(memory.Read16(0, 0x0022), 0xF000);
    EXPECT_EQ(memory.ReadFar(0, 0x0020), (FarAddress{0xF000, 0xFEA5}));
}

TEST(MemoryTest, StartsAllZero) {
    const Memory memory;
    const auto bytes = memory.View(0, Memory::kSize);
    ASSERT_EQ(bytes.size(), Memory::kSize);
    EXPECT_TRUE(std::ranges::all_of(bytes, [](uint8_t b) { return b == 0; }));
}

// Moves of eight bytes numbered 1 to 8, read back from where they went.
TEST(MemoryTest, MoveReadsEveryByteBeforeWritingOverIt) {
    struct Row {
        const char* name;
        uint32_t from, to;
    };
    const Row rows[] = {
        {"apart", 0x01000, 0x02000},
        {"down over itself", 0x01004, 0x01000},
        {"up over itself", 0x01000, 0x01003},
        {"onto itself", 0x01000, 0x01000},
        {"up over the top of memory", 0xFFFFA, 0xFFFFC},
        {"down from the bottom to the top", 0x00002, 0xFFFFE},
    };
    for (const Row& row : rows) {
        Memory memory;
        for (uint32_t i = 0; i < 8; ++i) memory.WriteLinear(row.from + i, static_cast<uint8_t>(i + 1));
        memory.Move(row.to, row.from, 8);
        for (uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(memory.ReadLinear(row.to + i), i + 1) << row.name << ", byte " << i;
        }
    }
}

}  // namespace
}  // namespace platform
