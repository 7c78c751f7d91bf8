#include "session/report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios_data_area.h"
#include "runtime/low_memory.h"
#include "script/script.h"
#include "support/test_machine.h"

namespace session {
namespace {

using testing_support::TestMachine;
namespace bda = platform::bda;

TEST(ReportTest, TellsHowTheRunEnded) {
    struct Row {
        const char* name;
        Ending ending;
        const char* stop;
        std::optional<std::string> fault;
        std::optional<int> signal;
    };
    const Row rows[] = {
        {"through DOS", Ending::Exited(), "exit", std::nullopt, std::nullopt},
        {"a platform fault", Ending::Faulted("INT 10h: its vector 1234:5678 points at no code"), "fault",
         "INT 10h: its vector 1234:5678 points at no code", std::nullopt},
        {"a signal from outside", Ending::BySignal(15), "signal", std::nullopt, 15},
        {"the window closed", Ending::WindowClosed(), "closed", std::nullopt, std::nullopt},
        {"a break forced by a key", Ending::BreakForced(0), "break", std::nullopt, std::nullopt},
        {"a break forced by SIGINT", Ending::BreakForced(2), "break", std::nullopt, 2},
        {"the page's next run", Ending::Abandoned(), "abandoned", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        TestMachine t;
        const nlohmann::json report = BuildReport(t.machine, row.ending);
        EXPECT_EQ(report["stop"], row.stop) << row.name;
        EXPECT_EQ(report.contains("fault"), row.fault.has_value()) << row.name;
        if (row.fault) {
            EXPECT_EQ(report["fault"], *row.fault) << row.name;
        }
        EXPECT_EQ(report.contains("signal"), row.signal.has_value()) << row.name;
        if (row.signal) {
            EXPECT_EQ(report["signal"], *row.signal) << row.name;
        }
    }
}

TEST(ReportTest, ReadsTheMachineAsTheProgramLeftIt) {
    TestMachine t;
    platform::Machine& m = t.machine;
    platform::Memory& mem = m.memory;
    mem.Write8(0, runtime::low_memory::kEndStatus, 3);
    // Page 0 of mode 3: "A" in white on blue at the top left, code 0 and a CP437 glyph.
    mem.Write16(0xB800, 0, 0x1F41);
    mem.Write16(0xB800, 2, 0x0700);
    mem.Write16(0xB800, 4, 0x07C9);  // ╔
    bda::SetCursor(mem, 0, {23, 15});
    mem.Write8(bda::kSegment, bda::kCursorStartLine, 0x26);  // hidden, start 6
    mem.Write8(bda::kSegment, bda::kCursorEndLine, 7);
    // reply in the data segment that start-up left at 0000:0510.
    mem.Write16(0, runtime::low_memory::kDataSegment, 0x8FF0);
    const uint8_t reply[] = {0x00, 0x00, 0x48, 0x84};
    for (uint16_t i = 0; i < 4; ++i) mem.Write8(0x8FF0, static_cast<uint16_t>(script::kReply + i), reply[i]);
    // One Beep's worth of sound: divisor 1491 for 128 fast ticks.
    m.speaker.Update(true, 1491, 1, 0);
    m.speaker.Update(false, 0, 0, 128 * 2048);

    const nlohmann::json report = BuildReport(m, {});
    EXPECT_EQ(report["endStatus"], 3);
    EXPECT_EQ(report["videoMode"], 3);
    EXPECT_EQ(report["width"], 80);
    EXPECT_EQ(report["rows"], 25);
    EXPECT_EQ(report["cursor"],
              (nlohmann::json{{"row", 24}, {"column", 16}, {"visible", false}, {"start", 6}, {"stop", 7}}));
    ASSERT_EQ(report["text"].size(), 25u);
    EXPECT_EQ(report["text"][0].get<std::string>().substr(0, 7), "A ╔  ") << "code 0 as a space";
    EXPECT_EQ(report["cells"][0].get<std::string>().substr(0, 16), "411F0007C9072007");
    EXPECT_EQ(report["cells"][0].get<std::string>().size(), 320u);
    EXPECT_EQ(report["reply"], "00004884");
    EXPECT_EQ(report["tones"], (nlohmann::json::parse(R"([{"hz": 800, "ms": 219.7}])")));
    EXPECT_EQ(report["tonesNotListed"], 0);
    EXPECT_EQ(report["dosCalls"], nlohmann::json::array());
    EXPECT_EQ(report["printerInits"], 0);
}

TEST(ReportTest, ListsTheTonesTheSpeakerKeptAndCountsTheRest) {
    TestMachine t;
    platform::SpeakerTimeline& speaker = t.machine.speaker;
    constexpr uint32_t kTones = platform::SpeakerTimeline::kListedSounds + 25;
    for (uint32_t n = 0; n < kTones; ++n) {
        speaker.Update(true, 1193, n + 1, 1000 * uint64_t{n});
        speaker.Update(false, 0, 0, 1000 * uint64_t{n} + 500);
    }
    const nlohmann::json report = BuildReport(t.machine, {});
    ASSERT_EQ(report["tones"].size(), platform::SpeakerTimeline::kListedSounds);
    EXPECT_EQ(report["tones"][0], (nlohmann::json{{"hz", 1000}, {"ms", 0.4}}));
    EXPECT_EQ(report["tonesNotListed"], 25);
}

TEST(ReportTest, FortyColumnModesGiveFortyCharacterRows) {
    platform::MachineConfig config;
    config.videoMode = 1;
    TestMachine t(config);
    const nlohmann::json report = BuildReport(t.machine, {});
    EXPECT_EQ(report["width"], 40);
    EXPECT_EQ(report["text"][24].get<std::string>().size(), 40u);
    EXPECT_EQ(report["cells"][24].get<std::string>().size(), 160u);
}

}  // namespace
// The colours are listed where they are not the standard sixteen.
TEST(ReportTest, ScreenColoursWhereTheyAreOwn) {
    display::ShownScreen screen;
    EXPECT_EQ(ScreenColors(screen), std::nullopt);
    screen.colors[0] = {0x01, 0x02, 0x03};
    screen.colors[15] = {0xFE, 0xDC, 0xBA};
    const std::optional<std::vector<std::string>> colors = ScreenColors(screen);
    ASSERT_TRUE(colors);
    ASSERT_EQ(colors->size(), 16u);
    EXPECT_EQ(colors->front(), "#010203");
    EXPECT_EQ((*colors)[6], "#AA5500") << "the standard brown where it was not changed";
    EXPECT_EQ(colors->back(), "#FEDCBA");
}

// The screen's text and cells for a screen of any size: a string a row, a glyph or
// four digits a column.
TEST(ReportTest, ScreenTextAndCellsOfAnySize) {
    for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{60, 160}, std::pair{100, 300}, std::pair{2, 1}}) {
        SCOPED_TRACE(testing::Message() << columns << "x" << rows);
        display::ShownScreen screen(rows, columns);
        screen.At(rows - 1, columns - 1) = {'Z', 0x1E};
        const std::vector<std::string> text = ScreenText(screen);
        const std::vector<std::string> cells = ScreenCells(screen);
        ASSERT_EQ(text.size(), static_cast<std::size_t>(rows));
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(rows));
        EXPECT_EQ(text.back(), std::string(static_cast<std::size_t>(columns - 1), ' ') + "Z");
        EXPECT_EQ(cells.back().size(), 4u * static_cast<std::size_t>(columns));
        EXPECT_EQ(cells.back().substr(cells.back().size() - 4), "5A1E");
    }
}

}  // namespace session
