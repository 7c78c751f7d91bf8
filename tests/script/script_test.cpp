#include "script/script.h"

#include <gtest/gtest.h>

#include "runtime/code_layout.h"

namespace script {
namespace {

using platform::FarAddress;
using platform::Memory;

uint16_t Word(const std::vector<uint8_t>& bytes, uint32_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(ScriptImageTest, HeaderMarkersAndLineTableSitAtTheirPositions) {
    const platform::Program::Image image = SlideshowProgram{}.BuildImage();
    const std::vector<uint8_t>& bytes = image.bytes;
    ASSERT_EQ(bytes.size(), 0x4CC0u) << "up to the end of the 512-byte stack segment";

    struct HeaderWord {
        uint16_t at, value;
    };
    const HeaderWord header[] = {
        {0x02, 0x00A1}, {0x04, 0x040E}, {0x06, 0x0412}, {0x08, 0x0418}, {0x0A, 0x08F0}, {0x0C, 0x0000},
        {0x12, 0x08F0}, {0x14, 0x08F6}, {0x16, 0x0900}, {0x24, 0x0000},
    };
    for (const HeaderWord& w : header) EXPECT_EQ(Word(bytes, w.at), w.value) << "byte " << std::hex << w.at;

    for (const uint16_t marker : {0x30, 0x39, 0x4A, 0x63, 0x6C, 0x7D, 0x96}) {
        EXPECT_EQ(bytes[marker], 0xCC) << "statement marker at " << std::hex << marker;
    }
    const uint16_t lineTable[][2] = {{0x30, 10}, {0x4A, 15}, {0x63, 20}, {0x7D, 25}, {0x96, 30}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Word(bytes, kLineTable + 4 * i), lineTable[i][0]) << "entry " << i;
        if (lineTable[i][0] != 0) {
            EXPECT_EQ(Word(bytes, kLineTable + 4 * i + 2), lineTable[i][1]);
        }
    }
    // Every call's return position follows a far call instruction.
    for (const uint16_t back : {0x1F, 0x2B, 0x30, 0x39, 0x42, 0x4A, 0x54, 0x5B, 0x63, 0x6C, 0x75, 0x7D, 0x87,
                                0x8E, 0x96, 0x9C, 0xA1}) {
        EXPECT_EQ(bytes[back - 5], 0x9A) << "call returning to " << std::hex << back;
    }
    EXPECT_EQ(image.entry, (FarAddress{0x0000, 0x001A}));
    EXPECT_EQ(image.stack, (FarAddress{0x04AC, 0x0200}));
}

TEST(ScriptImageTest, TheConstantsAreCountedStringsWithAZeroByteBehind) {
    const std::vector<uint8_t> bytes = SlideshowProgram{}.BuildImage().bytes;
    const uint32_t constants = runtime::image_layout::kConstants * 16;
    struct Row {
        uint16_t descriptor;
        std::string text;
    };
    for (const Row& row : {Row{kDemo1Name, "demo1.pic"}, Row{kPrompt, "press any key"}, Row{kDemo2Name, "demo2.pic"}}) {
        const uint32_t at = constants + row.descriptor - 0x0900;
        EXPECT_EQ(Word(bytes, at), row.text.size());
        EXPECT_EQ(Word(bytes, at + 2), row.descriptor + 4);
        EXPECT_EQ(std::string(bytes.begin() + at + 4, bytes.begin() + at + 4 + row.text.size()), row.text);
        EXPECT_EQ(bytes[at + 4 + row.text.size()], 0);
    }
}

}  // namespace
}  // namespace script
