// Arbitrary screens through the terminal renderer, one after another as a run
// presents them, on terminals of every size, colour depth and charset. Besides
// running clean under the sanitizers, a frame presented again unchanged must cost
// no bytes, and the hand-back must always be possible.
//
// Input: byte 0 the colour depth and capabilities (bits 0-2 depth, 3 cursor shape,
// 4 cursor visibility, 5 ASCII glyphs instead of UTF-8, 6-7 how lines are moved:
// not, by a scroll region, by deleting and inserting), bytes 1 and 2 the terminal's
// columns and rows (bits 0-5; bit 6 a glyph repeated); then frames, each 7 header bytes as the BIOS data area
// holds them (mode, columns, page, cursor row, cursor column, cursor start line with
// bit 5 hiding it, stop line) and up to 4000 bytes of cells, character and attribute;
// a short last frame keeps the cells it lacks from the frame before.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "display/glyph_set.h"
#include "display/shown_screen.h"
#include "frontend/terminal/terminal_host.h"
#include "ansi/terminal_renderer.h"
#include "require.h"

namespace {

using fuzz_support::Require;

constexpr std::size_t kFrameHeaderBytes = 7;
// Screens up to 255 columns and 100 rows, of a size a terminal has.
constexpr int kMostRows = 100;
constexpr ansi::LineScrolling kScrollings[] = {ansi::LineScrolling::None, ansi::LineScrolling::ScrollRegion,
                                               ansi::LineScrolling::InsertDelete};
constexpr ansi::ColorDepth kDepths[] = {ansi::ColorDepth::TrueColor, ansi::ColorDepth::Palette256,
                                            ansi::ColorDepth::Palette16, ansi::ColorDepth::Palette8,
                                            ansi::ColorDepth::Monochrome};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    ansi::TerminalCapabilities capabilities;
    capabilities.colorDepth = kDepths[(data[0] & 7) % std::size(kDepths)];
    capabilities.cursorShape = (data[0] & 0x08) != 0;
    capabilities.cursorVisibility = (data[0] & 0x10) != 0;
    capabilities.lineScrolling = kScrollings[(data[0] >> 6) % std::size(kScrollings)];
    capabilities.repeatCharacter = (data[2] & 0x40) != 0;
    const display::GlyphSet glyphs = (data[0] & 0x20) != 0 ? display::GlyphSet::ForCharset("ANSI_X3.4-1968")
                                                           : display::GlyphSet();
    const terminal::TerminalSize terminal{static_cast<uint16_t>(1 + data[1]), static_cast<uint16_t>(1 + data[2] % 64)};

    ansi::TerminalRenderer renderer(capabilities, glyphs);
    ansi::Viewport view;
    std::span<const uint8_t> rest(data + 3, size - 3);
    while (rest.size() >= kFrameHeaderBytes) {
        display::ShownScreen frame(1 + rest[2] % kMostRows, rest[1]);
        frame.mode = rest[0];
        frame.cursor.row = rest[3];
        frame.cursor.column = rest[4];
        frame.cursor.startLine = rest[5] & 0x1F;
        frame.cursor.visible = (rest[5] & 0x20) == 0;
        frame.cursor.stopLine = rest[6] & 0x1F;
        rest = rest.subspan(kFrameHeaderBytes);
        const std::size_t cellBytes = std::min(rest.size(), 2 * frame.Cells().size());
        for (std::size_t at = 0; at + 1 < cellBytes; at += 2) {
            const auto cell = static_cast<int>(at / 2);
            frame.At(cell / frame.Columns(), cell % frame.Columns()) = {rest[at], rest[at + 1]};
        }
        rest = rest.subspan(cellBytes);

        view = terminal::ChooseViewport(terminal, frame, view);
        (void)renderer.Render(frame, view);
        Require(renderer.Render(frame, view).empty(), "an unchanged frame cost bytes");
    }
    (void)renderer.Release();
    return 0;
}
