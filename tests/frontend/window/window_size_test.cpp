#include "frontend/window/private/window_size.h"

#include <gtest/gtest.h>

namespace window {
namespace {

using display::FrameShape;

struct SizeCase {
    const char* name;
    FrameShape shape;
    int scale;
    std::optional<WindowSize> usable;
    WindowSize opens;
    std::string note;
    display::PixelRect frame = display::kMachineFrame;
    display::PixelAspect aspect = display::MonitorPixelAspect(display::kCellWidth);
};

const SizeCase kSizeCases[] = {
    {"the display unknown: as asked", FrameShape::Monitor, 8, std::nullopt, {5760, 4320}, ""},
    {"room for it: as asked", FrameShape::Monitor, 1, WindowSize{1280, 1024}, {720, 540}, ""},
    {"exactly the usable area", FrameShape::Monitor, 2, WindowSize{1440, 1080}, {1440, 1080}, ""},
    {"--scale 8 on 1280x1024: the largest scale that fits",
     FrameShape::Monitor,
     8,
     WindowSize{1280, 1024},
     {720, 540},
     "a window of 5760x4320 (--scale 8) is larger than the display's usable area, 1280x1024: it opens at 720x540 "
     "(--scale 1)"},
    {"the height decides, a panel taking some of it",
     FrameShape::Monitor,
     3,
     WindowSize{2560, 1400},
     {1440, 1080},
     "a window of 2160x1620 (--scale 3) is larger than the display's usable area, 2560x1400: it opens at 1440x1080 "
     "(--scale 2)"},
    {"square pixels step by 720x400", FrameShape::SquarePixels, 4, WindowSize{1920, 1080}, {1440, 800},
     "a window of 2880x1600 (--scale 4) is larger than the display's usable area, 1920x1080: it opens at 1440x800 "
     "(--scale 2)"},
    {"smaller than scale 1: the monitor's shape fitted in",
     FrameShape::Monitor,
     1,
     WindowSize{640, 480},
     {640, 480},
     "a window of 720x540 (--scale 1) is larger than the display's usable area, 640x480: it opens at 640x480"},
    {"and in a wide one", FrameShape::Monitor, 2, WindowSize{800, 450}, {600, 450},
     "a window of 1440x1080 (--scale 2) is larger than the display's usable area, 800x450: it opens at 600x450"},
    {"square pixels in less than 720x400: the usable area",
     FrameShape::SquarePixels,
     1,
     WindowSize{640, 480},
     {640, 400},
     "a window of 720x400 (--scale 1) is larger than the display's usable area, 640x480: it opens at 640x400"},
    {"a frame of 160 columns steps by its own size", FrameShape::SquarePixels, 2, WindowSize{1920, 1080}, {1440, 400},
     "a window of 2880x800 (--scale 2) is larger than the display's usable area, 1920x1080: it opens at 1440x400 "
     "(--scale 1)",
     {0, 0, 1440, 400}},
    {"and in the monitor's shape as tall as the machine's", FrameShape::Monitor, 1, WindowSize{1920, 1080},
     {1440, 540}, "", {0, 0, 1440, 400}},
    {"8-dot cells: the monitor's 4:3 for 640x400", FrameShape::Monitor, 1, WindowSize{1920, 1080}, {640, 480}, "",
     {0, 0, 640, 400}, display::MonitorPixelAspect(8)},
    {"square pixels at any scale", FrameShape::Monitor, 2, WindowSize{1920, 1080}, {1280, 800}, "", {0, 0, 640, 400},
     display::PixelAspect{}},
};

// A window whose frames change size keeps showing them at the scale it had, as far
// as the display has room.
TEST(WindowSizeTest, FollowsTheFramesSize) {
    struct Case {
        const char* name;
        WindowSize now;
        WindowSize before;  // the frames' shaped sizes
        WindowSize after;
        std::optional<WindowSize> usable;
        WindowSize becomes;
    };
    const WindowSize machine{720, 400};
    const WindowSize wide{1440, 400};
    const Case cases[] = {
        {"twice as wide", {720, 400}, machine, wide, WindowSize{1920, 1080}, {1440, 400}},
        {"at a scale of its own", {1080, 600}, machine, wide, WindowSize{2560, 1440}, {2160, 600}},
        {"the display unknown", {1440, 800}, machine, wide, std::nullopt, {2880, 800}},
        {"too wide for the display: fitted, its shape kept", {1440, 800}, machine, wide, WindowSize{1920, 1080},
         {1920, 533}},
        {"too tall too: the height decides", {720, 1000}, machine, {1440, 800}, WindowSize{1920, 1080}, {778, 1080}},
        {"back to 80 columns", {1440, 400}, wide, machine, WindowSize{1920, 1080}, {720, 400}},
        {"the monitor's taller pixels", {1440, 800}, machine, {720, 540}, WindowSize{1920, 1080}, {1440, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FollowedWindowSize(c.now, c.before, c.after, c.usable), c.becomes);
    }
}

TEST(WindowSizeTest, NeverLargerThanTheDisplaysUsableArea) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        const FirstSize first = FirstWindowSize(c.shape, c.frame, c.aspect, c.scale, c.usable);
        EXPECT_EQ(first.size, c.opens);
        EXPECT_EQ(first.note, c.note);
        if (c.usable) {
            EXPECT_LE(first.size.width, c.usable->width);
            EXPECT_LE(first.size.height, c.usable->height);
        }
    }
}

}  // namespace
}  // namespace window
