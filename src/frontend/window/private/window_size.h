#pragma once

#include <optional>
#include <string>

#include "display/frame_scaler.h"
#include "display/pixel_renderer.h"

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

// A frame of `frame`'s size shown at scale 1 in `shape`: as wide as the frame, and
// with the monitor's shape `aspect` times as tall (720x540 for the machine's).
[[nodiscard]] WindowSize ShapedSize(display::FrameShape shape, display::PixelRect frame, display::PixelAspect aspect);

// The first size of a window of `shape` at `scale` for frames of `frame`'s size
// and the monitor's `aspect` (a step is the frame's ShapedSize) on a display whose
// usable area (without its panels) is `usable`, when that is known: the largest
// whole scale up to `scale` that fits, and where not even the first does, the
// frame's shape fitted into the usable area (with square pixels, the usable area
// itself, the picture cut at its edges).
[[nodiscard]] FirstSize FirstWindowSize(display::FrameShape shape, display::PixelRect frame,
                                        display::PixelAspect aspect, int scale, std::optional<WindowSize> usable);

// The size a window of size `now`, showing frames of shaped size `before`, takes
// for frames of shaped size `after`: each side grown or shrunk as the frame's, so
// that the picture keeps the scale it was shown at, but fitted, with its shape,
// into the usable area when it is known.
[[nodiscard]] WindowSize FollowedWindowSize(WindowSize now, WindowSize before, WindowSize after,
                                            std::optional<WindowSize> usable);

}  // namespace window
