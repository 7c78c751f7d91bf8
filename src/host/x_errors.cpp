#include "host/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace host {
namespace {

XErrorHandler gPreviousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

}  // namespace

void ForgiveWakeupsToClosedWindows() {
    const XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError) gPreviousHandler = previous;
}

}  // namespace host
