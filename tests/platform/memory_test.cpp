#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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

// A byte of a pattern that repeats with no block size: what a moved byte should be.
uint8_t PatternByte(uint32_t i) { return static_cast<uint8_t>(i * 7 % 251 + 1); }

// Moves of a numbered pattern, read back from where it went: short ones, and ones of
// many blocks over themselves, where each block must be read before it is written
// over.
TEST(MemoryTest, MoveReadsEveryByteBeforeWritingOverIt) {
    struct Row {
        const char* name;
        uint32_t from, to, length;
    };
    const Row rows[] = {
        {"apart", 0x01000, 0x02000, 8},
        {"down over itself", 0x01004, 0x01000, 8},
        {"up over itself", 0x01000, 0x01003, 8},
        {"onto itself", 0x01000, 0x01000, 8},
        {"up over the top of memory", 0xFFFFA, 0xFFFFC, 8},
        {"down from the bottom to the top", 0x00002, 0xFFFFE, 8},
        {"many blocks apart", 0x01000, 0x08000, 5000},
        {"many blocks up over themselves", 0x01000, 0x0112C, 5000},
        {"many blocks down over themselves", 0x0112C, 0x01000, 5000},
    };
    for (const Row& row : rows) {
        Memory memory;
        for (uint32_t i = 0; i < row.length; ++i) memory.WriteLinear(row.from + i, PatternByte(i));
        memory.Move(row.to, row.from, row.length);
        for (uint32_t i = 0; i < row.length; ++i) {
            ASSERT_EQ(memory.ReadLinear(row.to + i), PatternByte(i)) << row.name << ", byte " << i;
        }
    }
}

// The bytes written land whole whatever the memory held: blocks of the same bytes,
// of others, and a run over the top of memory that goes on at its bottom.
TEST(MemoryTest, WritePutsTheBytesInPlace) {
    std::vector<uint8_t> bytes(3000);
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = PatternByte(i);
    for (const uint32_t at : {0x02000u, 0xFFA00u}) {
        Memory memory;
        for (uint32_t i = 0; i < 1000; ++i) memory.WriteLinear(at + i, bytes[i]);  // held already
        for (uint32_t i = 2000; i < 2500; ++i) memory.WriteLinear(at + i, 0xEE);   // other bytes
        memory.Write(at, bytes);
        for (uint32_t i = 0; i < bytes.size(); ++i) {
            ASSERT_EQ(memory.ReadLinear(at + i), bytes[i]) << std::hex << at << ", byte " << std::dec << i;
        }
    }
}

}  // namespace
}  // namespace platform
