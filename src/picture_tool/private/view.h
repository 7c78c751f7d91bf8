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
};

// The viewer run headless: each key given to it until q or Esc, or until the keys
// are used up; then the report and the screenshot written where they were asked
// and, when neither goes to standard output and that is no terminal, the last
// screen's text. Returns the exit status: 0, kRefused for inputs that give no
// pieces, kOutputFailed for a result not written.
[[nodiscard]] int ViewHeadless(const ViewOptions& options);

}  // namespace picture_tool
