#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/code_layout.h"
#include "runtime/script_header.h"

namespace script {
namespace {

uint16_t Word(const std::vector<uint8_t>& bytes, uint32_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

constexpr uint8_t kFarCall = 0x9A;
constexpr uint8_t kMarker = 0xCC;

TEST(ScriptImageTest, EveryLineTableEntryPointsAtAMarkerOfItsLine) {
    const std::vector<uint8_t> bytes = SlideshowProgram{}.BuildImage().bytes;
    const uint16_t table = Word(bytes, static_cast<uint16_t>(runtime::HeaderWord::LineTable));
    std::vector<uint16_t> lines;
    uint16_t at = table;
    for (; Word(bytes, at) != 0; at = static_cast<uint16_t>(at + runtime::line_entry::kBytes)) {
        const uint16_t position = Word(bytes, at + runtime::line_entry::kPosition);
        EXPECT_EQ(bytes[position], kMarker) << "entry at " << std::hex << at;
        EXPECT_LT(position, table) << "markers lie in the code, before the table";
        lines.push_back(Word(bytes, at + runtime::line_entry::kLine));
    }
    EXPECT_EQ(lines, (std::vector<uint16_t>{10, 15, 20, 25, 30}));
}

TEST(ScriptImageTest, EveryCallReturnsBehindARelocatedFarCallAndEveryMarkerIsInt3) {
    const platform::Program::Image image = SlideshowProgram{}.BuildImage();
    const std::vector<uint8_t>& bytes = image.bytes;
    const auto relocated = [&](uint32_t at) {
        return std::find(image.relocations.begin(), image.relocations.end(), at) != image.relocations.end();
    };
    for (const Step& step : kLines) {
        if (step.kind == StepKind::Call) {
            const uint32_t call = step.position - runtime::kFarCallBytes;
            EXPECT_EQ(bytes[call], kFarCall) << "call returning to " << std::hex << step.position;
            EXPECT_TRUE(relocated(call + 3)) << "the segment of the call returning to " << std::hex << step.position;
        } else if (step.kind == StepKind::Marker) {
            EXPECT_EQ(bytes[step.position], kMarker) << "marker at " << std::hex << step.position;
        }
    }
    // DOS relocates the header's three paragraphs along with the calls.
    for (const auto word : {runtime::HeaderWord::ConstantsParagraph, runtime::HeaderWord::StubParagraph,
                            runtime::HeaderWord::DataParagraph}) {
        EXPECT_TRUE(relocated(static_cast<uint32_t>(word)));
    }
    EXPECT_EQ(image.entry.offset, runtime::kHeaderBytes) << "the code begins where the header ends";
}

TEST(ScriptImageTest, TheConstantsAreCountedStringsWithAZeroByteBehind) {
    const std::vector<uint8_t> bytes = SlideshowProgram{}.BuildImage().bytes;
    const uint32_t constants = runtime::program_layout::kConstants * 16;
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
