#include "frontend/window/private/window_size.h"

#include <algorithm>
#include <cstdint>

namespace window {
namespace {

std::string Named(WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

}  // namespace

WindowSize ShapedSize(display::FrameShape shape, display::PixelRect frame, display::PixelAspect aspect) {
    constexpr int kTallEnough = 1 << 20;
    const display::PixelRect fitted = display::FitFrame(shape, frame, aspect, frame.width, kTallEnough);
    return {fitted.width, fitted.height};
}

FirstSize FirstWindowSize(display::FrameShape shape, display::PixelRect frame, display::PixelAspect aspect, int scale,
                          std::optional<WindowSize> usable) {
    const WindowSize step = ShapedSize(shape, frame, aspect);
    scale = std::max(scale, 1);
    const WindowSize asked{step.width * scale, step.height * scale};
    if (!usable || (asked.width <= usable->width && asked.height <= usable->height)) return {asked, {}};
    const int fitting = std::min(usable->width / step.width, usable->height / step.height);
    FirstSize first;
    std::string opens;
    if (fitting >= 1) {
        first.size = {step.width * fitting, step.height * fitting};
        opens = Named(first.size) + " (--scale " + std::to_string(fitting) + ")";
    } else {
        const display::PixelRect fitted = display::FitFrame(shape, frame, aspect, usable->width, usable->height);
        first.size = {std::min(fitted.width, usable->width), std::min(fitted.height, usable->height)};
        opens = Named(first.size);
    }
    first.note = "a window of " + Named(asked) + " (--scale " + std::to_string(scale) +
                 ") is larger than the display's usable area, " + Named(*usable) + ": it opens at " + opens;
    return first;
}

WindowSize FollowedWindowSize(WindowSize now, WindowSize before, WindowSize after, std::optional<WindowSize> usable) {
    const auto grown = [](int side, int from, int to) {
        return static_cast<int>((int64_t{side} * to + from / 2) / std::max(from, 1));
    };
    WindowSize size{grown(now.width, before.width, after.width), grown(now.height, before.height, after.height)};
    if (usable && (size.width > usable->width || size.height > usable->height)) {
        // Both sides by the same share, the larger one that the usable area needs.
        const bool widthDecides = int64_t{size.width} * usable->height >= int64_t{size.height} * usable->width;
        size = widthDecides ? WindowSize{usable->width, grown(size.height, size.width, usable->width)}
                            : WindowSize{grown(size.width, size.height, usable->height), usable->height};
    }
    return {std::max(size.width, 1), std::max(size.height, 1)};
}

}  // namespace window
