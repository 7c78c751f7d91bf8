#pragma once

#include <cstdint>
#include <string>

#include "viewer/viewer.h"

namespace window {

struct ViewerWindowOptions {
    std::string program;  // the name its messages on standard error begin with
    int scale = 1;        // the window's first size, in multiples of the screen's
};

// How the viewer in a window ended.
enum class ViewerStop : uint8_t {
    Quit,    // q or Esc
    Closed,  // the window was closed
};

// The viewer for a person at a desktop, in a ScreenWindow: the keys typed at the
// window go to the viewer and the mouse wheel scrolls it; the status line is the
// bar at the screen's foot, and the window's title names the piece and its place
// in the pack. The screen is viewer::kWideScreen: a piece up to 160 columns wide
// shows at its full width, the window as wide as the piece at the scale it is
// shown at, its pixels square unless the piece's SAUCE record asks for the legacy
// monitor's. The viewer's time is the wall clock's: a piece arrives at its baud,
// and its music plays through the audio device, opened once there is music. The
// screen is drawn when it changes, as the piece arrives and at blink edges while
// something on it blinks, and the wait costs nothing meanwhile.
//
// Runs until the viewer quits or the window is closed. Every signal that reaches
// the window ends it by throwing session::Ending::BySignal, SIGINT too (there is no
// program to take a Ctrl-Break); the display going away throws
// session::Ending::WindowClosed. Throws std::runtime_error, saying why, when no
// window opens.
ViewerStop ViewInWindow(viewer::Viewer& viewer, const ViewerWindowOptions& options);

}  // namespace window
