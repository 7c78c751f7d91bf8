#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/pixel_renderer.h"
#include "frontend/web/private/page_host.h"
#include "platform/clock.h"
#include "platform/keystroke.h"
#include "sound/speaker_synthesizer.h"

namespace web {

using platform::KeyStroke;

// True when the two frames differ only inside `area`.
inline bool SameOutside(const display::Framebuffer& before, const display::Framebuffer& after, display::PixelRect area) {
    if (before.Width() != after.Width() || before.Height() != after.Height()) return false;
    for (int y = 0; y < after.Height(); ++y) {
        for (int x = 0; x < after.Width(); ++x) {
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            if (!inside && before.At(x, y) != after.At(x, y)) return false;
        }
    }
    return true;
}

// A page on a virtual clock: each wait lasts the time asked for, as a browser's timer
// would (an endless one a second, after which the page shows the blink); at each
// look it hands over the keys of its next burst, and after `waitsBeforeLeaving` waits
// it ends the run.
class FakePage final : public Page {
public:
    explicit FakePage(platform::VirtualClock& clock) : clock_(clock) {}

    std::vector<std::vector<KeyStroke>> bursts;
    int waitsBeforeLeaving = 20000;    // minutes of machine time: a test that hangs ends
    std::vector<double> waits;         // the milliseconds of each wait asked for
    std::vector<uint64_t> frameTimes;  // when each frame was shown
    display::Framebuffer lastFrame;
    int repeatedFrames = 0;  // frames shown that the canvas showed already
    struct Stretch {
        uint64_t firstSample;
        std::vector<int16_t> samples;
    };
    std::vector<Stretch> sound;
    std::vector<std::vector<std::string>> texts;  // each text handed over
    std::vector<int> scrolls;                     // the wheel's rows at each look
    std::vector<std::string> statuses;            // each status line handed over
    std::vector<display::PixelRect> shapes;       // each shape handed over
    bool showsBlink = true;
    std::optional<display::Framebuffer> frameWhileResting;  // the frame shown at an endless wait
    uint64_t restEnded = 0;                                 // when the endless wait ended

    void ShowFrame(const display::Framebuffer& frame, display::PixelRect changed) override {
        if (!frameTimes.empty() && frame == lastFrame) ++repeatedFrames;
        // The area handed over holds every pixel that changed; a frame of a new size
        // changed as a whole.
        if (frameTimes.empty() || frame.Width() != lastFrame.Width() || frame.Height() != lastFrame.Height()) {
            EXPECT_EQ(changed, display::WholeFrame(frame));
        } else {
            EXPECT_TRUE(SameOutside(lastFrame, frame, changed));
        }
        frameTimes.push_back(clock_.Now());
        lastFrame = frame;
    }
    void PlaySamples(std::span<const int16_t> samples, uint64_t firstSample, uint32_t sampleRate) override {
        EXPECT_EQ(sampleRate, sound::kSpeakerSampleRate);
        sound.push_back({firstSample, {samples.begin(), samples.end()}});
    }
    bool WaitForKeys(double milliseconds) override {
        waits.push_back(milliseconds);
        if (static_cast<int>(waits.size()) == waitsBeforeLeaving) return false;
        if (std::isinf(milliseconds)) {
            frameWhileResting = lastFrame;
            clock_.AdvanceTo(clock_.Now() + platform::kPitHz);
            restEnded = clock_.Now();
            showsBlink = true;
            return true;
        }
        clock_.AdvanceTo(clock_.Now() + static_cast<uint64_t>(std::ceil(milliseconds * platform::kPitHz / 1000.0)));
        return true;
    }
    std::vector<KeyStroke> TakeKeys() override {
        if (next_ == bursts.size()) return {};
        return bursts[next_++];
    }
    void ShowText(const std::vector<std::string>& rows) override { texts.push_back(rows); }
    bool ShowsBlink() const override { return showsBlink; }
    int TakeScroll() override {
        if (nextScroll_ == scrolls.size()) return 0;
        return scrolls[nextScroll_++];
    }
    void ShowStatus(const std::string& status) override { statuses.push_back(status); }
    void ShowShape(int width, int height) override { shapes.push_back({0, 0, width, height}); }

private:
    platform::VirtualClock& clock_;
    std::size_t next_ = 0;
    std::size_t nextScroll_ = 0;
};

}  // namespace web
