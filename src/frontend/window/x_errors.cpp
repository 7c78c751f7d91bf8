#include "frontend/window/private/x_errors.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <string_view>

#include "session/ending.h"

namespace window {
namespace {

XErrorHandler gPreviousHandler = nullptr;
std::atomic<bool> gDisplayGone = false;
// The window's display, once the X library lets the process outlive it.
std::atomic<Display*> gOutlived = nullptr;
std::atomic<int> gStatusWhenGone = 0;  // once the window shows
// SDL's, to wake a wait on the window's events once its display has gone: the X
// library's calls on it then return at once with nothing, so that a wait without a
// timeout would turn in SDL for ever, waiting for an event that cannot come.
std::atomic<decltype(&SDL_PushEvent)> gPushEvent = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

// A connection is gone. On the window's display the X library returns from the call
// that found it, and every later call on the display does nothing. On any other it
// would exit once this returns, from whichever thread found it, while another may be
// inside the X library: SDL's own connections before the window opened, and the
// second one that other threads wake its wait for events through. The thread cannot
// wait here for the run to end either: SDL holds the lock of its wait meanwhile.
// So the process ends here, with the status of the window that did not open, or of
// the one whose display went away.
int OnDisplayGone(Display* display) {
    gDisplayGone = true;
    if (display == gOutlived) {
        if (const auto push = gPushEvent.load()) {
            SDL_Event gone{};
            gone.type = SDL_QUIT;
            push(&gone);
        }
        return 0;
    }
    const bool shown = gOutlived != nullptr;
    const std::string_view message = shown ? "slideshow: the window's display went away; no results are written\n"
                                           : "slideshow: cannot open a window: its display went away\n";
    (void)write(STDERR_FILENO, message.data(), message.size());
    _exit(shown ? gStatusWhenGone.load() : session::exit_status::kNoWindow);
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
constexpr const char* kSdl = "libSDL2-2.0.so.0";

}  // namespace

void CatchTheDisplayGoing() {
    // Loaded ahead of SDL, which loads the same library when it opens an X display,
    // so that no connection of its own is without the handler; kept for the process.
    void* xlib = dlopen(kXlib, RTLD_LAZY);
    if (xlib == nullptr) return;
    const auto setIoHandler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setIoHandler != nullptr) setIoHandler(OnDisplayGone);
}

void ForgiveWakeupsToClosedWindows() {
    const auto setHandler = Loaded<decltype(&XSetErrorHandler)>(kXlib, "XSetErrorHandler");
    if (setHandler == nullptr) return;
    const XErrorHandler previous = setHandler(OnXError);
    if (previous != OnXError) gPreviousHandler = previous;
}

void OutliveTheDisplayOf(SDL_Window* window) {
    const auto setExitHandler = Loaded<decltype(&XSetIOErrorExitHandler)>(kXlib, "XSetIOErrorExitHandler");
    const auto windowInfo = Loaded<decltype(&SDL_GetWindowWMInfo)>(kSdl, "SDL_GetWindowWMInfo");
    const auto pushEvent = Loaded<decltype(&SDL_PushEvent)>(kSdl, "SDL_PushEvent");
    if (setExitHandler == nullptr || windowInfo == nullptr || pushEvent == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!windowInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    setExitHandler(info.info.x11.display, OnExitAsked, nullptr);
    gStatusWhenGone = session::ExitStatus(session::Ending::WindowClosed(), 0);
    gPushEvent = pushEvent;
    gOutlived = info.info.x11.display;
}

bool DisplayWentAway() { return gDisplayGone; }

}  // namespace window
