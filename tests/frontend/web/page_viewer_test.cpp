#include "frontend/web/private/page_viewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontend/web/fake_page.h"
#include "keys/key_notation.h"
#include "platform/whole_file.h"
#include "session/report.h"
#include "viewer/viewer_pieces.h"

namespace web {
namespace {

TEST(PageViewerTest, WhatThePageMakesOfTheFilesGiven) {
    const struct {
        std::vector<std::string> names;
        PageMode mode;
    } cases[] = {
        {{"a.ans"}, PageMode::Show},
        {{"a.ans", "b.bin"}, PageMode::Show},
        {{"a.ans", "b.bin", "c.xb"}, PageMode::Viewer},
        // The show's own pictures are the show's, however many come with them.
        {{"demo1.pic", "b.bin", "c.xb"}, PageMode::Show},
        {{"pack.zip"}, PageMode::Viewer},
        {{"a.ans", "PACK.ZIP"}, PageMode::Viewer},
        {{"demo1.pic", "demo2.pic", "pack.zip"}, PageMode::Viewer},
    };
    for (const auto& [names, mode] : cases) {
        std::string joined;
        for (const std::string& name : names) joined += name + " ";
        EXPECT_EQ(ModeOf(names), mode) << joined;
    }
}

// The pack a description makes: its files in order, each read by its number, a .zip's
// sorted with the cover first; and every file held to the bound of a host file.
TEST(PageViewerTest, PackOfTheDescription) {
    std::vector<std::size_t> asked;
    const auto read = [&](std::size_t file, std::size_t mostBytes) {
        EXPECT_EQ(mostBytes, platform::kMostFileBytes);
        asked.push_back(file);
        const std::string bytes = "file " + std::to_string(file);
        return std::optional(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    const std::vector<viewer::PackEntry> pack = PagePack(
        R"([{"name": "one.ans"}, {"name": "p.zip", "files": ["b.ans", "sub/a.ans", "File_Id.Diz"]}, {"name": "z.bin"}])",
        read);
    const struct {
        const char* name;
        const char* bytes;
    } expected[] = {
        {"one.ans", "file 0"}, {"p.zip/File_Id.Diz", "file 3"}, {"p.zip/b.ans", "file 1"},
        {"p.zip/sub/a.ans", "file 2"}, {"z.bin", "file 4"},
    };
    ASSERT_EQ(pack.size(), std::size(expected));
    EXPECT_TRUE(asked.empty()) << "no file is read before it is shown";
    for (std::size_t i = 0; i < pack.size(); ++i) {
        EXPECT_EQ(pack[i].name, expected[i].name);
        const std::vector<uint8_t> bytes = pack[i].read();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected[i].bytes) << expected[i].name;
    }

    // A file larger than the bound, whether the reader hands over what it read or not.
    for (const bool handedOver : {false, true}) {
        const std::vector<viewer::PackEntry> large =
            PagePack(R"([{"name": "large.ans"}])",
                     [handedOver](std::size_t, std::size_t mostBytes) -> std::optional<std::vector<uint8_t>> {
                         if (!handedOver) return std::nullopt;
                         return std::vector<uint8_t>(mostBytes + 1);
                     });
        ASSERT_EQ(large.size(), 1u);
        EXPECT_THROW((void)large[0].read(), viewer::PackError) << handedOver;
    }
}

TEST(PageViewerTest, DescriptionsThatAreNone) {
    const auto read = [](std::size_t, std::size_t) { return std::optional(std::vector<uint8_t>{}); };
    for (const char* description : {"", "not json", R"({"name": "a.ans"})", "[{}]", R"([{"name": 1}])", "[3]",
                                    R"([{"name": "p.zip", "files": "a.ans"}])", R"([{"name": "p.zip", "files": [1]}])"}) {
        EXPECT_THROW((void)PagePack(description, read), viewer::PackError) << description;
    }
}

std::vector<viewer::PackEntry> ThreePieces() {
    std::vector<viewer::PackEntry> pack;
    for (const auto& [name, bytes] : viewer_pieces::ThreePieces()) {
        pack.push_back({"pack.zip/" + name, [bytes = bytes] { return bytes; }});
    }
    return pack;
}

std::vector<platform::KeyStroke> Keys(const char* notation) { return keys::ParseKeyNotation(notation); }

// Whether some row of `screen` has `text`.
bool Shows(const display::ShownScreen& screen, const std::string& text) {
    for (const std::string& row : session::ScreenText(screen)) {
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

// Keys and the wheel at each look, on a screen whose 25 rows are all the piece's, in
// the shape of the piece's PNG.
TEST(PageViewerTest, KeysAndTheWheelMoveTheViewerUntilItQuits) {
    platform::VirtualClock clock;
    FakePage page(clock);
    viewer::Viewer view(ThreePieces(), kPageViewerScreen);
    page.bursts = {Keys("n"), {}, Keys("{End}"), Keys("i"), Keys("qn")};
    page.scrolls = {0, 10};
    EXPECT_EQ(RunViewer(view, page, display::kVgaFont, clock), ViewerEnd::Quit);

    EXPECT_TRUE(page.waits.empty()) << "keys that came while a piece was read wait for no other";
    EXPECT_EQ(view.Place().piece, 1u) << "nothing is pressed after q";
    EXPECT_EQ(view.Place().panel, viewer::Panel::Sauce);
    const std::vector<std::string> expected = {"FILE_ID.DIZ  1/4  rows 1-2 of 2",
                                               "a-tall.ans  2/4  \"Tall\" by Someone of Group  rows 1-25 of 70",
                                               "a-tall.ans  2/4  \"Tall\" by Someone of Group  rows 11-35 of 70",
                                               "a-tall.ans  2/4  \"Tall\" by Someone of Group  rows 46-70 of 70"};
    EXPECT_EQ(page.statuses, expected) << "each status line once, as it changes";
    // The cover and the tall piece, 80 columns of 9 dots, without a SAUCE aspect.
    EXPECT_EQ(page.shapes, std::vector<display::PixelRect>{(display::PixelRect{0, 0, 720, 400})});
    EXPECT_TRUE(Shows(view.Screen(), "Title     Tall"));
    EXPECT_EQ(page.texts.back(), session::ScreenText(view.Screen()));
    display::Framebuffer still;
    display::RenderPixels(view.Screen(), display::kBlinkShown, display::kVgaFont, still);
    EXPECT_EQ(page.lastFrame, still);
}

// The screen's shape on the page is its PNG's: square pixels, or the legacy monitor's
// tall ones where the SAUCE record asks for them, letters of 9 dots or 8.
TEST(PageViewerTest, TheShapeOfThePiecesPng) {
    constexpr uint8_t kEightDots = 1 << 1;
    constexpr uint8_t kLegacyAspect = 1 << 3;
    const struct {
        const char* name;
        uint8_t flags;
        display::PixelRect shape;
    } cases[] = {
        {"square pixels", 0, {0, 0, 720, 400}},
        {"8 dots", kEightDots, {0, 0, 640, 400}},
        {"the legacy aspect", kLegacyAspect, {0, 0, 720, 540}},
        {"both", kEightDots | kLegacyAspect, {0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        platform::VirtualClock clock;
        FakePage page(clock);
        const std::vector<uint8_t> bytes =
            art_pieces::Sauced(art_pieces::Of("piece"), art_pieces::AnsiRecord(80, 1, c.flags));
        viewer::Viewer view({{"piece.ans", [bytes] { return bytes; }}}, kPageViewerScreen);
        page.waitsBeforeLeaving = 1;
        EXPECT_EQ(RunViewer(view, page, display::kVgaFont, clock), ViewerEnd::Abandoned);
        EXPECT_EQ(page.shapes, std::vector<display::PixelRect>{c.shape}) << c.name;
        EXPECT_EQ(page.lastFrame.Width(), c.shape.width) << c.name;
    }
}

TEST(PageViewerTest, BlinksOnlyWhileThePageShowsTheBlinkAndEndsWhenThePageDoes) {
    platform::VirtualClock clock;
    FakePage page(clock);
    const std::vector<uint8_t> blinking = art_pieces::Of("\x1b[5;31mblinking");
    viewer::Viewer view({{"blink.ans", [blinking] { return blinking; }}}, viewer::ViewerScreen{.statusRow = false});
    page.showsBlink = false;
    page.waitsBeforeLeaving = 8;
    EXPECT_EQ(RunViewer(view, page, display::kVgaFont, clock), ViewerEnd::Abandoned);
    ASSERT_EQ(page.waits.size(), 8u);
    EXPECT_TRUE(std::isinf(page.waits[0])) << "a still screen waits for a key";
    // The fake page shows the blink after an endless wait: then no wait outlasts a
    // half of the blink, and each half is drawn once.
    for (std::size_t wait = 1; wait < page.waits.size(); ++wait) {
        EXPECT_LE(page.waits[wait], 1000.0 * display::kCharacterBlinkFrames / display::kFramesPerSecond);
    }
    EXPECT_GE(page.frameTimes.size(), 3u);
    EXPECT_EQ(page.repeatedFrames, 0);
}

}  // namespace
}  // namespace web
