#pragma once

#include <optional>
#include <string>

#include "display/frame_scaler.h"

namespace window {

struct WindowSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size a window opens at, and what a person is told of it when it is not the
// size asked for.
struct FirstSize {
    WindowSize size;
    std::string note;  // empty: the size asked for
};

// The first size of a window of `shape` at `scale` (720x540 or, with square pixels,
// 720x400 a step) on a display whose usable area (without its panels) is `usable`,
// when that is known: the largest whole scale up to `scale` that fits, and where
// not even the first does, the frame's shape fitted into the usable area (with
// square pixels, the usable area itself, the picture cut at its edges).
[[nodiscard]] FirstSize FirstWindowSize(display::FrameShape shape, int scale, std::optional<WindowSize> usable);

}  // namespace window
