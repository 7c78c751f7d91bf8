#include "display/frame_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace display {
namespace {

struct FitCase {
    const char* name;
    FrameShape shape;
    int width;
    int height;
    PixelRect placement;
    PixelRect frame = kMachineFrame;
    PixelAspect aspect = MonitorPixelAspect(kCellWidth);
};

const FitCase kFitCases[] = {
    {"the monitor's 720x540 fills it", FrameShape::Monitor, 720, 540, {0, 0, 720, 540}},
    {"a wide window has bars left and right", FrameShape::Monitor, 1000, 540, {140, 0, 720, 540}},
    {"a tall window has bars above and below", FrameShape::Monitor, 720, 700, {0, 80, 720, 540}},
    {"square pixels at scale 1", FrameShape::SquarePixels, 720, 400, {0, 0, 720, 400}},
    {"square pixels at the largest whole scale", FrameShape::SquarePixels, 1500, 900, {30, 50, 1440, 800}},
    {"square pixels never below scale 1", FrameShape::SquarePixels, 600, 300, {-60, -50, 720, 400}},
    {"160 columns on the monitor: twice as wide", FrameShape::Monitor, 1440, 1080, {0, 270, 1440, 540},
     {0, 0, 1440, 400}},
    {"50 rows on the monitor: twice as tall", FrameShape::Monitor, 1000, 1080, {140, 0, 720, 1080},
     {0, 0, 720, 800}},
    {"160 columns of square pixels", FrameShape::SquarePixels, 1500, 900, {30, 250, 1440, 400}, {0, 0, 1440, 400}},
    {"8-dot cells on the monitor: 640x400 at 4:3", FrameShape::Monitor, 1000, 480, {180, 0, 640, 480},
     {0, 0, 640, 400}, MonitorPixelAspect(8)},
};

TEST(FrameScalerTest, FitFrame) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitFrame(c.shape, c.frame, c.aspect, c.width, c.height), c.placement);
    }
}

// A frame of one white pixel at (x, y) on black.
Framebuffer Dot(int x, int y) {
    Framebuffer frame;
    frame.Set(x, y, {0xFF, 0xFF, 0xFF});
    return frame;
}

TEST(FrameScalerTest, WholeScalesRepeatEachPixel) {
    const FrameScaler scaler(kMachineFrame, {0, 0, 1440, 800});
    std::vector<uint32_t> window(1440 * 800, 0x123456);
    const PixelRect drawn = scaler.Draw(Dot(10, 20), kMachineFrame, window, 1440);
    EXPECT_EQ(drawn, (PixelRect{0, 0, 1440, 800}));
    EXPECT_EQ(window[40 * 1440 + 20], 0xFFFFFFu);
    EXPECT_EQ(window[41 * 1440 + 21], 0xFFFFFFu);
    EXPECT_EQ(window[42 * 1440 + 20], 0u);
    EXPECT_EQ(window[40 * 1440 + 22], 0u);
}

// Stripes two frame pixels wide, white and black, along `y` (rows) or along x.
Framebuffer Stripes(bool rows) {
    Framebuffer frame;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) frame.Set(x, y, ((rows ? y : x) / 2) % 2 ? Rgb{0xFF, 0xFF, 0xFF} : Rgb{});
    }
    return frame;
}

// Strokes two frame pixels thick stay solid at a fractional scale: a window pixel is a
// blend only where it falls across a border of two frame pixels, so no two blended
// window pixels follow one another along an axis.
TEST(FrameScalerTest, AFractionalScaleBlendsOnlyAcrossBorders) {
    for (const PixelRect placement :
         {PixelRect{0, 0, 720, 540}, PixelRect{0, 0, 1000, 750}, PixelRect{0, 0, 1440, 1080}}) {
        for (const bool rows : {true, false}) {
            SCOPED_TRACE(testing::Message() << placement.width << (rows ? " down" : " across"));
            const FrameScaler scaler(kMachineFrame, placement);
            std::vector<uint32_t> window(static_cast<std::size_t>(placement.width) * placement.height, 0x123456);
            (void)scaler.Draw(Stripes(rows), kMachineFrame, window, placement.width);
            const int length = rows ? placement.height : placement.width;
            int blends = 0;
            bool lastBlended = false;
            for (int at = 0; at < length; ++at) {
                const uint32_t pixel = window[rows ? static_cast<std::size_t>(at) * placement.width : at];
                const bool blended = pixel != 0 && pixel != 0xFFFFFF;
                if (blended) {
                    EXPECT_EQ(pixel & 0xFF, pixel >> 16 & 0xFF) << "a grey, every channel alike";
                    EXPECT_FALSE(lastBlended) << "two blended pixels at " << at;
                }
                blends += blended ? 1 : 0;
                lastBlended = blended;
            }
            const bool whole = length % (rows ? kFrameHeight : kFrameWidth) == 0;
            EXPECT_EQ(blends == 0, whole) << blends << " blended";
        }
    }
}

TEST(FrameScalerTest, AFrameLargerThanTheWindowIsCut) {
    const PixelRect placement = FitFrame(FrameShape::SquarePixels, kMachineFrame, {}, 600, 300);
    const FrameScaler scaler(kMachineFrame, placement);
    std::vector<uint32_t> window(600 * 300, 0x123456);
    const PixelRect drawn = scaler.Draw(Dot(60, 50), kMachineFrame, window, 600);
    EXPECT_EQ(drawn, (PixelRect{0, 0, 600, 300}));
    EXPECT_EQ(window[0], 0xFFFFFFu) << "frame pixel (60, 50) at the window's corner";
    EXPECT_EQ(window[1], 0u);
}

// A changed block drawn on its own gives the very pixels a whole redraw gives, and
// touches only the window's pixels it reaches.
TEST(FrameScalerTest, AChangedBlockAlone) {
    for (const PixelRect placement :
         {PixelRect{0, 0, 720, 540}, PixelRect{40, 0, 1440, 800}, PixelRect{0, 10, 1000, 750}}) {
        SCOPED_TRACE(placement.width);
        const int width = placement.x + placement.width;
        const int height = placement.y + placement.height;
        const FrameScaler scaler(kMachineFrame, placement);
        Framebuffer frame = Dot(100, 100);
        std::vector<uint32_t> partial(static_cast<std::size_t>(width) * height, 0);
        (void)scaler.Draw(frame, kMachineFrame, partial, width);
        frame.Set(300, 200, {0x55, 0xAA, 0xFF});
        const PixelRect block = scaler.Draw(frame, {300, 200, 1, 1}, partial, width);
        std::vector<uint32_t> whole(static_cast<std::size_t>(width) * height, 0);
        (void)scaler.Draw(frame, kMachineFrame, whole, width);
        EXPECT_EQ(partial, whole);
        EXPECT_LE(block.width, 2 * width / kFrameWidth + 2);
        EXPECT_LE(block.height, 2 * height / kFrameHeight + 2);
    }
}

}  // namespace
}  // namespace display
