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
    std::optional<std::string> wav;         // --wav: the music's sound, WAV
    int baud = 0;                           // --baud: the pieces arrive so; 0 at once
};

// The viewer run headless on a virtual clock: each key given to it until q or Esc,
// or until the keys are used up, each once the piece shown has arrived whole and
// its music has played (as the show's typist waits for a tone), and after the last
// key until then too; then the report, the screenshot and the sound written where
// they were asked and, when none goes to standard output and that is no terminal,
// the last screen's text. Returns the exit status: 0, kRefused for inputs that give
// no pieces, kOutputFailed for a result not written.
[[nodiscard]] int ViewHeadless(const ViewOptions& options);

}  // namespace picture_tool
