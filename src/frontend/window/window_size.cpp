#include "frontend/window/private/window_size.h"

#include <algorithm>

#include "display/pixel_renderer.h"

namespace window {
namespace {

// The window at scale 1: the monitor's 4:3 shape, or the frame's own pixels.
WindowSize StepOf(display::FrameShape shape) {
    return {display::kFrameWidth,
            shape == display::FrameShape::SquarePixels ? display::kFrameHeight : display::kFrameWidth * 3 / 4};
}

std::string Named(WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

}  // namespace

FirstSize FirstWindowSize(display::FrameShape shape, int scale, std::optional<WindowSize> usable) {
    const WindowSize step = StepOf(shape);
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
        const display::PixelRect fitted = display::FitFrame(shape, display::kMachineFrame,
                                                                display::MonitorPixelAspect(display::kCellWidth),
                                                                usable->width, usable->height);
        first.size = {std::min(fitted.width, usable->width), std::min(fitted.height, usable->height)};
        opens = Named(first.size);
    }
    first.note = "a window of " + Named(asked) + " (--scale " + std::to_string(scale) +
                 ") is larger than the display's usable area, " + Named(*usable) + ": it opens at " + opens;
    return first;
}

}  // namespace window
