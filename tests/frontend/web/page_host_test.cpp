#include "frontend/web/private/page_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/web/fake_page.h"
#include "keys/private/text_keys.h"
#include "platform/clock.h"
#include "platform/pc_keys.h"
#include "session/report.h"
#include "session/show.h"
#include "support/modified_function_keys.h"

namespace web {
namespace {

std::vector<KeyStroke> Typed(const std::string& text) {
    std::vector<KeyStroke> keys;
    for (const char c : text)
        keys.push_back(c == '\n' ? platform::pc_key::kEnter : keys::KeyForAscii(static_cast<uint8_t>(c)));
    return keys;
}

struct PageRun {
    PageRun() { options.machine.drives[options.machine.defaultDrive] = PICTURES_DIR; }
    platform::VirtualClock clock;
    FakePage page{clock};
    PageHost host{page, display::kVgaFont};
    session::ShowOptions options;
};

constexpr double kTickMilliseconds = 1000.0 * 65536 / platform::kPitHz;

TEST(PageHostTest, KeysTypedFasterThanTheProgramReadsAreAllPressed) {
    // Thirty keys at once would overflow the BIOS's buffer of fifteen if pressed together.
    PageRun run;
    run.page.bursts = {Typed(std::string(30, '7'))};
    run.page.waitsBeforeLeaving = 2;
    session::Show show(run.options, run.clock, run.host);
    EXPECT_EQ(show.Run().stop, session::Ending::Stop::Abandoned);
    const auto rows = session::ScreenText(display::ReadShownScreen(show.Machine()));
    EXPECT_EQ(rows[23].substr(0, 45), "press any key? " + std::string(30, '7'));
}

TEST(PageKeysTest, ModifiedFunctionKeysGiveThePcsPairs) {
    for (const testing_support::ModifiedFunctionKeys& row : testing_support::kModifiedFunctionKeys) {
        const int held = (row.shift ? PageKeys::kShift : 0) | (row.ctrl ? PageKeys::kCtrl : 0) |
                         (row.alt ? PageKeys::kAlt : 0);
        for (int number = 1; number <= platform::pc_key::kFunctionKeys; ++number) {
            SCOPED_TRACE(std::string(row.held) + " F" + std::to_string(number));
            PageKeys keys;
            const std::string code = "F" + std::to_string(number);
            EXPECT_TRUE(keys.Event(code, true, "", held)) << "the PC's key, kept from the browser";
            EXPECT_FALSE(keys.Event(code, false, "", held)) << "its release is nobody's";
            EXPECT_EQ(keys.Take(), std::vector<KeyStroke>{row.Key(number)});
        }
    }
}

TEST(PageKeysTest, BrowserKeyEventsThroughThePagesMapping) {
    const struct {
        const char* name;
        const char* code;
        const char* text;
        int held;
        std::vector<KeyStroke> keys;
    } cases[] = {
        {"a character as typed", "KeyQ", "a", 0, {keys::KeyForAscii('a')}},  // a French layout's A
        {"a character CP437 has", "Digit2", "é", 0, {KeyStroke::Key(0x82, 0x00)}},
        {"Ctrl+Pause, as the page's button presses it", "Pause", "", PageKeys::kCtrl, {KeyStroke::CtrlBreak()}},
        {"the keypad's 7 with Num Lock on types its digit",
         "Numpad7",
         "7",
         PageKeys::kNumLock,
         {keys::KeyForAscii('7')}},
        {"the keypad's 7 with Num Lock off is Home", "Numpad7", "", 0, {platform::pc_key::kHome}},
        {"F12 is no key of the PC", "F12", "", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageKeys keys;
        EXPECT_EQ(keys.Event(c.code, true, c.text, c.held), !c.keys.empty());
        EXPECT_EQ(keys.Take(), c.keys);
        EXPECT_TRUE(keys.Take().empty()) << "taken once";
    }
}

TEST(PageHostTest, CtrlBreakGoesAheadOfWhatWasTypedBefore) {
    // Keys the program has not read, then the page's Ctrl-Break button, all between
    // two looks: the break stops the show at its first key, before any of them.
    PageKeys pageKeys;
    for (const char digit : {'1', '2', '3'}) {
        (void)pageKeys.Event(std::string("Digit") + digit, true, std::string(1, digit), 0);
    }
    (void)pageKeys.Event("Pause", true, "", PageKeys::kCtrl);
    PageRun run;
    run.page.bursts = {pageKeys.Take()};
    session::Show show(run.options, run.clock, run.host);
    EXPECT_EQ(show.Run().stop, session::Ending::Stop::Exit);
    const auto rows = session::ScreenText(display::ReadShownScreen(show.Machine()));
    const auto prompt = std::find_if(rows.begin(), rows.end(),
                                     [](const std::string& row) { return row.starts_with("press any key?"); });
    ASSERT_NE(prompt, rows.end());
    EXPECT_EQ(prompt->find_first_not_of(' ', 15), std::string::npos) << "none of the digits was typed: " << *prompt;
    ASSERT_NE(prompt + 1, rows.end());
    EXPECT_TRUE(prompt[1].starts_with("*Break*")) << prompt[1];
}

TEST(PageHostTest, APageThatEndsTheRunUnwindsTheProgramFromItsWait) {
    PageRun run;
    run.page.waitsBeforeLeaving = 3;
    session::Show show(run.options, run.clock, run.host);
    EXPECT_EQ(show.Run().stop, session::Ending::Stop::Abandoned);
    EXPECT_EQ(run.page.waits.size(), 3u);
    // It left at the first prompt, with the first picture shown.
    EXPECT_EQ(session::ScreenText(display::ReadShownScreen(show.Machine()))[23].substr(0, 15),
              "press any key? ");
}

TEST(PageHostTest, AtAPromptOnlyTheCursorsBlinkEndsAWait) {
    // The ticks change nothing but the time of day while the program waits for a key.
    PageRun run;
    run.page.waitsBeforeLeaving = 40;
    session::Show show(run.options, run.clock, run.host);
    EXPECT_EQ(show.Run().stop, session::Ending::Stop::Abandoned);
    const double blinkMilliseconds = 1000.0 * display::kCursorBlinkFrames / display::kFramesPerSecond;
    double longest = 0;
    for (const double milliseconds : run.page.waits) {
        EXPECT_GE(milliseconds, 0.0);
        EXPECT_LE(milliseconds, blinkMilliseconds + 0.01);
        longest = std::max(longest, milliseconds);
    }
    EXPECT_GT(longest, kTickMilliseconds);
}

TEST(PageHostTest, AFrameIsShownOnlyWhenTheScreenOrItsBlinkChanges) {
    // At the prompt nothing changes but the cursor's blink: a frame at each edge of
    // it, and none twice.
    PageRun run;
    run.page.waitsBeforeLeaving = 60;
    session::Show show(run.options, run.clock, run.host);
    EXPECT_EQ(show.Run().stop, session::Ending::Stop::Abandoned);
    const std::vector<uint64_t>& times = run.page.frameTimes;
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(run.page.repeatedFrames, 0);
    for (std::size_t i = 1; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(display::BlinkPhaseAt(times[i]), display::BlinkPhaseAt(times[i - 1]));
    }
    // A frame is the screen as the adapter draws it at that moment.
    display::Framebuffer expected;
    display::RenderPixels(display::ReadShownScreen(show.Machine()), display::BlinkPhaseAt(times.back()),
                          display::kVgaFont, expected);
    EXPECT_EQ(run.page.lastFrame, expected);
}

TEST(PageHostTest, TheTextGoesToThePageOnlyWhenACharacterChanges) {
    // The first picture with its prompt, then the echo of each key typed; the cursor's
    // blink edges in between give no text.
    PageRun run;
    run.page.bursts = {{}, {}, {}, Typed("4"), {}, {}, Typed("2")};
    run.page.waitsBeforeLeaving = 30;
    session::Show show(run.options, run.clock, run.host);
    EXPECT_EQ(show.Run().stop, session::Ending::Stop::Abandoned);
    const std::vector<std::vector<std::string>>& texts = run.page.texts;
    ASSERT_GE(texts.size(), 3u);
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]) << i;
    EXPECT_EQ(texts.back(), session::ScreenText(display::ReadShownScreen(show.Machine())));
    EXPECT_EQ(texts.back()[23].substr(0, 17), "press any key? 42");
    EXPECT_EQ(texts[texts.size() - 2][23].substr(0, 17), "press any key? 4 ");
}

TEST(PageHostTest, WhileThePageShowsNoBlinkTheScreenRests) {
    // At the prompt the screen shows its still look and nothing wakes the page; once
    // the page shows the blink again, the cursor blinks.
    PageRun run;
    run.page.showsBlink = false;
    run.page.waitsBeforeLeaving = 30;
    session::Show show(run.options, run.clock, run.host);
    EXPECT_EQ(show.Run().stop, session::Ending::Stop::Abandoned);
    ASSERT_TRUE(run.page.frameWhileResting);
    EXPECT_EQ(std::count_if(run.page.waits.begin(), run.page.waits.end(), [](double ms) { return std::isinf(ms); }), 1);
    display::Framebuffer still;
    const display::ShownScreen screen = display::ReadShownScreen(show.Machine());
    display::RenderPixels(screen, display::kBlinkShown, display::kVgaFont, still);
    EXPECT_EQ(*run.page.frameWhileResting, still);
    // The frames after it follow the blink's edges.
    const std::vector<uint64_t>& times = run.page.frameTimes;
    const auto afterRest = std::find_if(times.begin(), times.end(), [&](uint64_t t) { return t > run.page.restEnded; });
    ASSERT_GE(times.end() - afterRest, 3);
    for (auto t = std::next(afterRest); t != times.end(); ++t)
        EXPECT_NE(display::BlinkPhaseAt(*t), display::BlinkPhaseAt(*std::prev(t)));
}

TEST(PageHostTest, TheSpeakerGoesToThePageAsOneStretchAfterAnother) {
    // A key past the line's 255 characters is refused with a sound of two tones; the
    // line of letters is then asked for again.
    PageRun run;
    run.page.bursts = {Typed(std::string(256, 'x') + "\n\n\n")};
    session::Show show(run.options, run.clock, run.host);
    const session::Ending outcome = show.Run();
    run.host.Close(show.Machine());
    ASSERT_EQ(outcome.stop, session::Ending::Stop::Exit);
    const auto& tones = show.Machine().speaker.Listed();
    ASSERT_FALSE(tones.empty());
    ASSERT_FALSE(run.page.sound.empty());
    // While a tone sounds, the timer's ticks, which end it, wake the page.
    EXPECT_LE(*std::min_element(run.page.waits.begin(), run.page.waits.end()), kTickMilliseconds);
    // The stretches follow one another without a gap or an overlap, and hold the
    // samples the synthesizer makes of the whole timeline.
    const sound::SpeakerSynthesizer synthesizer;
    for (std::size_t i = 1; i < run.page.sound.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& before = run.page.sound[i - 1];
        EXPECT_LE(before.firstSample + before.samples.size(), run.page.sound[i].firstSample);
    }
    for (const auto& stretch : run.page.sound) {
        std::vector<int16_t> expected(stretch.samples.size());
        synthesizer.Render(tones, stretch.firstSample, expected);
        EXPECT_EQ(stretch.samples, expected);
    }
    // Every sound's samples went to the page.
    const auto& last = run.page.sound.back();
    EXPECT_GE(last.firstSample + last.samples.size(), synthesizer.SampleAt(tones.back().end));
    EXPECT_LE(run.page.sound.front().firstSample, synthesizer.SampleAt(tones.front().start));
}

}  // namespace
}  // namespace web
