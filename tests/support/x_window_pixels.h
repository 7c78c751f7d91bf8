#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_support {

// The pixels of a block of a window as the X display holds them, in 8-bit RGB,
// three bytes a pixel, rows from the top; none when the window cannot be read (not
// mapped, or gone).
inline std::optional<std::vector<uint8_t>> WindowPixels(Display* display, Window window, int x, int y, unsigned width,
                                                        unsigned height) {
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    // Each mask's lowest set bit is where its 8 bits start.
    const auto shiftOf = [](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    };
    const int red = shiftOf(image->red_mask);
    const int green = shiftOf(image->green_mask);
    const int blue = shiftOf(image->blue_mask);
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            rgb.push_back(static_cast<uint8_t>(pixel >> red));
            rgb.push_back(static_cast<uint8_t>(pixel >> green));
            rgb.push_back(static_cast<uint8_t>(pixel >> blue));
        }
    }
    XDestroyImage(image);
    return rgb;
}

}  // namespace testing_support
