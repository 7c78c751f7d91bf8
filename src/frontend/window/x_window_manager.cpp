#include "frontend/window/private/x_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace window {

bool XWindowManagerRuns() {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return false;
    const auto function = [xlib](const char* name) { return dlsym(xlib, name); };
    const auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(function("XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(function("XCloseDisplay"));
    const auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(function("XInternAtom"));
    const auto rootWindow = reinterpret_cast<decltype(&XDefaultRootWindow)>(function("XDefaultRootWindow"));
    const auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(function("XGetWindowProperty"));
    const auto free = reinterpret_cast<decltype(&XFree)>(function("XFree"));
    bool runs = false;
    Display* display = openDisplay && closeDisplay && internAtom && rootWindow && getProperty && free
                           ? openDisplay(nullptr)
                           : nullptr;
    if (display != nullptr) {
        // Only asked for, not made: a display where no window manager ever ran has no
        // such atom at all.
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* value = nullptr;
        if (check != None && getProperty(display, rootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                         &items, &left, &value) == Success) {
            runs = type == XA_WINDOW && items == 1;
        }
        if (value != nullptr) free(value);
        closeDisplay(display);
    }
    // SDL keeps its own reference: this one is not needed past the call.
    dlclose(xlib);
    return runs;
}

}  // namespace window
