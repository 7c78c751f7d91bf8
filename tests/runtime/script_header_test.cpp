#include "runtime/script_header.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace runtime {
namespace {

using platform::FarAddress;
using platform::Memory;

// A line table in memory, searched as the error report searches it.
struct LineTableFixture : ::testing::Test {
    static constexpr FarAddress kHeader{0x1000, 0x0000};

    void Place(std::initializer_list<std::pair<uint16_t, uint16_t>> entries) {
        memory.Write16(kHeader.segment, static_cast<uint16_t>(HeaderWord::LineTable), 0x0100);
        uint16_t at = 0x0100;
        for (const auto& [position, line] : entries) {
            memory.Write16(kHeader.segment, at, position);
            memory.Write16(kHeader.segment, static_cast<uint16_t>(at + 2), line);
            at = static_cast<uint16_t>(at + 4);
        }
        memory.Write16(kHeader.segment, at, 0);
        memory.Write16(kHeader.segment, static_cast<uint16_t>(at + 2), 99);  // never read
    }
    Memory memory;
};

TEST_F(LineTableFixture, TheNearestMarkerStrictlyBeforeTheFailureNamesTheLine) {
    Place({{0x30, 10}, {0x4A, 15}, {0x63, 20}, {0x7D, 25}, {0x96, 30}});
    struct Row {
        const char* name;
        uint16_t failure;
        std::optional<uint16_t> line;
    };
    const Row rows[] = {
        {"the load of line 10", 0x39, 10},
        {"the column argument of line 10 returns to line 15's marker", 0x4A, 10},
        {"the prompt of line 15", 0x54, 15},
        {"the load of line 20", 0x6C, 20},
        {"line 20's last call", 0x7D, 20},
        {"the end", 0x9C, 30},
        {"at the first marker", 0x30, std::nullopt},
        {"before the first marker", 0x10, std::nullopt},
        {"far past the last", 0xFFFF, 30},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FindLineNumber(memory, kHeader, row.failure), row.line) << row.name;
    }
}

TEST_F(LineTableFixture, TheTableIsSearchedByValueNotByOrder) {
    Place({{0x7D, 25}, {0x30, 10}, {0x63, 20}, {0x4A, 15}});
    EXPECT_EQ(FindLineNumber(memory, kHeader, 0x60), 15);
    EXPECT_EQ(FindLineNumber(memory, kHeader, 0x70), 20);
}

TEST_F(LineTableFixture, OfTwoEntriesAtOnePositionTheLaterWins) {
    Place({{0x30, 10}, {0x30, 11}});
    EXPECT_EQ(FindLineNumber(memory, kHeader, 0x40), 11);
}

TEST_F(LineTableFixture, ATableWithoutItsEndStopsAtTheEndOfTheSegment) {
    struct Row {
        const char* name;
        uint8_t fill;  // every byte of the segment, the header's table offset included
        uint16_t failure;
        std::optional<uint16_t> line;
    };
    const Row rows[] = {
        {"no entry before the failure", 0xFF, 0x0100, std::nullopt},
        {"every entry a marker at 0101h of line 257", 0x01, 0x0200, 0x0101},
    };
    for (const Row& row : rows) {
        for (uint32_t at = 0; at < 0x10000; ++at) memory.Write8(kHeader.segment, static_cast<uint16_t>(at), row.fill);
        EXPECT_EQ(FindLineNumber(memory, kHeader, row.failure), row.line) << row.name;
    }
}

TEST_F(LineTableFixture, AnEmptyTableHasNoLine) {
    Place({});
    EXPECT_EQ(FindLineNumber(memory, kHeader, 0x40), std::nullopt);
}

}  // namespace
}  // namespace runtime
