#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "viewer/viewer.h"

namespace viewer {

// What the viewer shows as one JSON object, for scripts and tests: stop (how the
// run ended: "quit", "keys used up"), piece (its index from 1, count, name, and
// when it was read its format, width, height, iCE colours and SAUCE title, author
// and group, else the reason it was not), rows and columns shown (first and last
// from 1, and of how many), panel ("none", "sauce", "keys"), status (the status
// line's text), blink, the screen's text and cells as the show's report has
// them, arrival (baud, the bytes shown "of" the file's, and whether it is whole)
// and the tones that the music played, as the show's report tells its tones.
[[nodiscard]] nlohmann::json BuildViewerReport(const Viewer& viewer, std::string_view stop);

}  // namespace viewer
