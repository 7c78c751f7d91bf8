#include "frontend/window/private/x_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>

namespace window {
namespace {

XErrorHandler gPreviousHandler = nullptr;
std::atomic<bool> gDisplayGone = false;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

// The connection is gone; the X library returns from the call that found it, and
// every later call on the display does nothing.
int OnDisplayGone(Display*) {
    gDisplayGone = true;
    return 0;
}
void OnExitAsked(Display*, void*) {}

// `name` of the X library or SDL, which SDL has loaded when it shows a window on an
// X display: the X library is there only then, and on any other display there is
// nothing to do. SDL keeps its own references, so these are not needed past the call.
template <typename Function>
Function Loaded(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    const auto function = reinterpret_cast<Function>(dlsym(handle, name));
    dlclose(handle);
    return function;
}

constexpr const char* kXlib = "libX11.so.6";

}  // namespace

void ForgiveWakeupsToClosedWindows() {
    const auto setHandler = Loaded<decltype(&XSetErrorHandler)>(kXlib, "XSetErrorHandler");
    if (setHandler == nullptr) return;
    const XErrorHandler previous = setHandler(OnXError);
    if (previous != OnXError) gPreviousHandler = previous;
}

void OutliveTheDisplayOf(SDL_Window* window) {
    const auto setIoHandler = Loaded<decltype(&XSetIOErrorHandler)>(kXlib, "XSetIOErrorHandler");
    const auto setExitHandler = Loaded<decltype(&XSetIOErrorExitHandler)>(kXlib, "XSetIOErrorExitHandler");
    const auto windowInfo = Loaded<decltype(&SDL_GetWindowWMInfo)>("libSDL2-2.0.so.0", "SDL_GetWindowWMInfo");
    if (setIoHandler == nullptr || setExitHandler == nullptr || windowInfo == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!windowInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    setExitHandler(info.info.x11.display, OnExitAsked, nullptr);
    setIoHandler(OnDisplayGone);
}

bool DisplayWentAway() { return gDisplayGone; }

}  // namespace window
