#pragma once

// view: pieces of art one after another in the viewer, driven by keys.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/text_modes.h"

namespace picture_tool {

struct ViewOptions {
    std::vector<std::filesystem::path> inputs;  // pieces, folders and .zip packs
    bool headless = false;                      // driven by keys given, not by a person at a terminal
    bool window = false;                        // for a person at a window, not at the terminal
    int scale = 1;                              // the window's first size, in multiples of the screen's
    bool wide = false;                          // headless: the screen widens to each piece, up to 160 columns
    // --size: the screen of a headless run, its columns and rows.
    int columns = platform::kMaxTextColumns;
    int rows = platform::kTextRows;
    // --keys in the key notation; without them standard input's bytes are the keys.
    std::optional<std::string> keys;
    std::optional<std::string> report;      // --report: the viewer's report, JSON
    std::optional<std::string> screenshot;  // --screenshot: the last screen, PNG
    std::optional<std::string> wav;         // --wav: the music's sound, WAV
    int baud = 0;                           // --baud: the pieces arrive so; 0 at once
};

// The viewer, for a person at the terminal (standard input and output) or at a
// window, until q or Esc (or the window is closed); or headless on a virtual clock,
// each key given to it until q or Esc, or until the keys are used up, each once the
// piece shown has arrived whole and its music has played (as the show's typist
// waits for a tone), and after the last key until then too. Then the report, the
// screenshot and (headless) the music's sound written where they were asked and,
// when none goes to standard output and that is no terminal, the last screen's
// text. Returns the exit status: 0, kRefused for inputs that give no pieces,
// kOutputFailed for a result not written, 69 when no window opens, 129 when the
// window's display went away. Throws UsageError when the viewer is to run in a
// terminal and there is none it can draw on, Stopped for a signal that ended it.
[[nodiscard]] int View(const ViewOptions& options);

}  // namespace picture_tool
