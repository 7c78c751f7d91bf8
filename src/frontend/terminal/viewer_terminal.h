#pragma once

#include <unistd.h>

#include "frontend/terminal/taken_terminal.h"
#include "viewer/viewer.h"

namespace terminal {

// The viewer for a person at a terminal, as a pager: its screen is the terminal's
// size, followed as the terminal is resized, with the status line on the last row
// (where a notice takes its place for a while); keys go to the viewer as they are
// typed, and every screen is drawn as what changed from the last; a piece that
// arrives as over a modem shows more as its time comes, on the wall clock. It runs on the
// alternate screen where the terminal has one, as pagers do, so that quitting gives
// the shell's screen and scrollback back as they were; the show does not, since its
// last screen is meant to stay.
//
// Runs until the viewer quits (q, Esc) or Ctrl-C is typed; SIGINT and the other
// ending signals end it by throwing session::Ending::BySignal, the terminal given
// back first. `options` say how the terminal is taken, but for the alternate screen,
// which is the viewer's choice. Throws std::system_error when `inputFd` is no terminal.
void ViewInTerminal(viewer::Viewer& viewer, TakingOptions options, int inputFd = STDIN_FILENO,
                    int outputFd = STDOUT_FILENO);

}  // namespace terminal
