#pragma once

// view: pieces of art one after another in the viewer, driven by keys.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace picture_tool {

struct ViewOptions {
    std::vector<std::filesystem::path> inputs;  // pieces, folders and .zip packs
    // --keys in the key notation; without them standard input's bytes are the keys.
    std::optional<std::string> keys;
    std::optional<std::string> report;      // --report: the viewer's report, JSON
    std::optional<std::string> screenshot;  // --screenshot: the last screen, PNG
    int scale = 1;                          // --scale: the window's first size, in multiples of the screen's
};

// The viewer run headless: each key given to it until q or Esc, or until the keys
// are used up; then the report and the screenshot written where they were asked
// and, when neither goes to standard output and that is no terminal, the last
// screen's text. Returns the exit status: 0, kRefused for inputs that give no
// pieces, kOutputFailed for a result not written.
[[nodiscard]] int ViewHeadless(const ViewOptions& options);

// The viewer in a window, for a person: the keys and the mouse wheel of the window,
// the status line in a bar at the window's foot and the piece's name and place in
// the window's title, until q or Esc or the window is closed; then the report and
// the screenshot, as headless. Returns the exit status as ViewHeadless does, 69
// when no window opens, 128 plus the signal's number after one of the signals that
// end a run, 129 when the window's display went away.
[[nodiscard]] int ViewInWindow(const ViewOptions& options);

}  // namespace picture_tool
