#pragma once

struct SDL_Window;

namespace window {

// Makes the loss of an X connection that the run cannot outlive end the process at
// once with the window's own status, rather than with the X library's exit, which
// may never end while another thread is inside the library: before the window
// shows, that of a window that cannot open; after, on a connection of SDL's other
// than the window's (OutliveTheDisplayOf), that of a window whose display went away,
// without its results. Called before SDL opens a display; nothing where the X
// library is not installed.
void CatchTheDisplayGoing();

// Lets the window end without dying of a wake-up sent to a window that has just
// gone. SDL wakes its wait for events with an event sent to the window through a
// display connection of its own; one that crosses the window's closing comes back
// as BadWindow, which the X library's own handler makes fatal. Every other X error
// still goes to the handler that was there before.
void ForgiveWakeupsToClosedWindows();

// Lets the run end, rather than the process, when the X display of `window` goes
// away (its server ends, its connection breaks): the X library would print "X
// connection broken" and exit. Afterwards DisplayWentAway tells it, an SDL_QUIT
// event wakes a wait on the window's events, and nothing more reaches the display. Nothing on any other display, or with an X library too old to
// let a program go on.
void OutliveTheDisplayOf(SDL_Window* window);
[[nodiscard]] bool DisplayWentAway();

}  // namespace window
