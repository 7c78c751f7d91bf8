// x_window_tool: what the window tests need of the X display that xdotool does not do.
//
//   x_window_tool shot WINDOW OUT.png   the window's pixels as the display holds them
//   x_window_tool close WINDOW          asks the window to close, as a window manager
//                                       does when its close button is clicked
//   x_window_tool same A.png B.png [LINES]
//                                       exit 0 when the two images have the same pixels
//                                       (in their first LINES rows of pixels)
//
// WINDOW is a window id, as xdotool search prints it.

#include <X11/Xlib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/x_window_pixels.h"

namespace {

int Shot(Display* display, Window window, const char* path) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    const std::optional<std::vector<uint8_t>> rgb = testing_support::WindowPixels(
        display, window, 0, 0, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
    if (!rgb) return 1;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(attributes.width);
    png.height = static_cast<png_uint_32>(attributes.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path, 0, rgb->data(), 0, nullptr) ? 0 : 1;
}

int Close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int Same(const char* a, const char* b, const char* lines) {
    const auto first = testing_support::PngImage::Read(a);
    const auto second = testing_support::PngImage::Read(b);
    if (!first || !second) {
        std::fprintf(stderr, "cannot read the images\n");
        return 2;
    }
    if (first->width != second->width || first->height != second->height) {
        std::fprintf(stderr, "sizes differ: %ux%u and %ux%u\n", first->width, first->height, second->width,
                     second->height);
        return 1;
    }
    const std::size_t compared = lines ? std::min<std::size_t>(first->rgb.size(),
                                                               std::strtoul(lines, nullptr, 10) * first->width * 3)
                                       : first->rgb.size();
    for (std::size_t i = 0; i < compared; ++i) {
        if (first->rgb[i] != second->rgb[i]) {
            const std::size_t pixel = i / 3;
            std::fprintf(stderr, "pixel %zu,%zu differs\n", pixel % first->width, pixel / first->width);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "same" && (argc == 4 || argc == 5)) return Same(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if ((command == "shot" && argc == 4) || (command == "close" && argc == 3)) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "x_window_tool: cannot open the display\n");
            return 2;
        }
        const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
        const int status = command == "shot" ? Shot(display, window, argv[3]) : Close(display, window);
        XCloseDisplay(display);
        return status;
    }
    std::fprintf(stderr, "usage: x_window_tool shot WINDOW OUT.png | close WINDOW | same A.png B.png [LINES]\n");
    return 2;
}
