#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/font.h"
#include "frontend/web/private/page_host.h"
#include "platform/clock.h"
#include "platform/text_modes.h"
#include "viewer/pack_entry.h"
#include "viewer/viewer.h"

namespace web {

// What the page makes of the files a person gives it (chosen, dropped or in a link):
// a pack's .zip, or more pieces of art than the show has pictures, go to the viewer;
// one or two files, or any of the show's own pictures (.pic), to the show.
enum class PageMode : uint8_t { Show, Viewer };
[[nodiscard]] PageMode ModeOf(const std::vector<std::string>& names);

// Reads file `file` of a pack (numbered as PagePack numbers them), no further than a
// byte past `mostBytes`: its bytes, or nothing for a file larger than that, whose
// bytes are of no use. Throws viewer::PackError, with the reason in words to follow
// the file's name, for one that cannot be read.
using PackFileReader =
    std::function<std::optional<std::vector<uint8_t>>(std::size_t file, std::size_t mostBytes)>;

// The pack that the page's script describes as JSON, a list of the inputs in the
// order given: {"name": "a.ans"} for a file, {"name": "p.zip", "files": ["A.ANS",
// ...]} for a .zip and the names of its files. Each file, an input or one in a .zip,
// is read by `read` by its number, counted from 0 in the order of the description,
// up to platform::kMostFileBytes; a .zip's files are named "p.zip/A.ANS" and shown
// in the order viewer::SortPackFiles gives. Throws viewer::PackError for a
// description that is none.
[[nodiscard]] std::vector<viewer::PackEntry> PagePack(std::string_view description, PackFileReader read);

// The viewer's screen at the page: 25 rows, every one the piece's (the status line is
// the caption), as wide as the piece from 80 columns up to 160.
inline constexpr viewer::ViewerScreen kPageViewerScreen{.rows = platform::kTextRows,
                                                        .columns = platform::kMaxTextColumns,
                                                        .statusRow = false,
                                                        .widestColumns = viewer::kWidestColumns};

// How the viewer at the page ended.
enum class ViewerEnd : uint8_t { Quit, Abandoned };

// Runs `viewer` at `page` until q or Esc quits it or the page ends it for another
// run: its screen on the canvas with the glyphs of `font` and beside it as text, in
// the shape of the piece's PNG (its lines stretched to the monitor's 4:3 where its
// SAUCE record asks for the legacy aspect), its status line as the page's caption, the page's keys pressed in the viewer and its
// wheel scrolling it. While nothing happens the page waits for the next key or
// turn of the wheel, or, while it shows the blink, the next blink edge by `clock`.
[[nodiscard]] ViewerEnd RunViewer(viewer::Viewer& viewer, Page& page, const display::Font& font,
                                  const platform::Clock& clock);

}  // namespace web
