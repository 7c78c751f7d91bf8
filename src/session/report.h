#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/glyph_set.h"
#include "display/shown_screen.h"
#include "platform/machine.h"
#include "session/ending.h"

namespace session {

// The shown screen, a row a string of its columns' characters as their CP437 glyphs
// (code 0 as a space), in UTF-8 or as `glyphs` writes them.
[[nodiscard]] std::vector<std::string> ScreenText(const display::ShownScreen& screen,
                                                  const display::GlyphSet& glyphs = display::GlyphSet());

// The shown screen's cells, a row a string of its columns' cells as four hexadecimal
// digits each: the character code, then the attribute ("41" "07" for a grey A).
[[nodiscard]] std::vector<std::string> ScreenCells(const display::ShownScreen& screen);

// The shown screen's colours for the attribute numbers 0-15, each "#RRGGBB", where
// they are not the standard sixteen; none where they are.
[[nodiscard]] std::optional<std::vector<std::string>> ScreenColors(const display::ShownScreen& screen);

// The shown screen in `glyphs`, a line a row, without the blanks that end a row.
[[nodiscard]] std::string ScreenLines(const display::ShownScreen& screen, const display::GlyphSet& glyphs);

// How the last screen is written to standard output: the bytes for it.
using ScreenWriting = std::function<std::string(const display::ShownScreen&)>;

// The tones the speaker played, as a report tells them: "tones", the first that the
// timeline lists, each its pitch in Hz and its length in ms, and "tonesNotListed".
void AddTones(nlohmann::json& report, const platform::SpeakerTimeline& speaker);

// The final machine state as one JSON object: endStatus, stop (StopName), fault or
// signal where the ending has one, videoMode, width (the columns), rows, colors (ScreenColors, where there are
// any), cellWidth, cursor, text, cells, reply, tones
// (the first the speaker listed) and tonesNotListed, dosCalls, printerInits.
[[nodiscard]] nlohmann::json BuildReport(const platform::Machine& machine, const Ending& ending);

}  // namespace session
