#pragma once

namespace window {

// Whether a window manager runs on the X display that DISPLAY names, by the mark
// that every current one leaves on the root window (_NET_SUPPORTING_WM_CHECK).
// Without one, as in a kiosk on a bare X server, nobody acts on a window's asking
// to be full screen. Called only while SDL shows the window on X, which has loaded
// the X library.
[[nodiscard]] bool XWindowManagerRuns();

}  // namespace window
