#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/glyph_set.h"
#include "display/screen_changes.h"
#include "display/shown_screen.h"
#include "ansi/terminal_capabilities.h"

namespace ansi {

// The part of the screen that the terminal shows from its top left corner: rows
// from `firstRow` down, columns from `firstColumn` on (as many as the screen has
// past them, at most `rows` and `columns`), and a notice on the terminal's row
// after them (none when empty).
struct Viewport {
    static constexpr int kAll = std::numeric_limits<int>::max();

    int firstRow = 0;
    int rows = kAll;
    int firstColumn = 0;
    int columns = kAll;
    std::string notice;

    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// Turns text frames into the bytes that bring an ANSI terminal from the last
// frame presented to the new one. Each cell takes one terminal column, in
// 40-column modes too, its glyph written as the glyph set says, in the look the
// adapter gives its attribute (display::LookOf). Colour modes use the screen's
// sixteen colours, exactly where the terminal has 24-bit colour and as the nearest
// of its own elsewhere; without colours, and in
// mode 7, whose adapter has none, a cell takes the terminal's own colours: reverse
// video for a light background, bold for intensity, underline and blink. The
// cursor takes the terminal's shape nearest the lines the adapter shows. The
// terminal must not be written to by anyone else between Render and Release;
// after it has been, call ForceFullRedraw.
class TerminalRenderer {
public:
    explicit TerminalRenderer(TerminalCapabilities capabilities, display::GlyphSet glyphs = {});

    // The bytes to write for the part of `frame` that `view` shows, which then
    // counts as presented. The first frame, the first after a forced redraw and
    // the first in another viewport clear the terminal and draw every cell;
    // later ones draw only the cells that changed and the cursor state that
    // changed, so an unchanged frame gives "". Where the terminal can move lines
    // (LineScrolling) and a band of the shown rows is what the terminal shows
    // moved up or down, the terminal moves it and only the rows that came in are
    // drawn. The cursor shows only in a shown cell.
    [[nodiscard]] std::string Render(const display::ShownScreen& frame, const Viewport& view = {});

    // The next Render draws everything again and sends the cursor's state
    // afresh (after a resize, after SIGCONT).
    void ForceFullRedraw();

    // The bytes that hand the terminal back to the shell: the notice erased,
    // attributes reset, the terminal's own cursor shape, the cursor shown at the
    // start of the terminal row after the last frame's cursor (after the shown
    // rows when none was presented or the cursor was not on them). The screen
    // stays as it was; the next Render draws everything.
    [[nodiscard]] std::string Release();

    // The screen as lines of a terminal's scrolling output, where the cursor is,
    // rather than drawn in place: each row's cells in their looks, the attributes
    // put back at its end, then a new line. Nothing of the cursor or the terminal's
    // modes is sent; the next Render draws everything.
    [[nodiscard]] std::string Lines(const display::ShownScreen& frame);

    // All bytes handed out by Render, Release and Lines so far.
    [[nodiscard]] uint64_t BytesWritten() const { return bytesWritten_; }

private:
    enum class CursorShape { Underline, Block };
    enum class CellSelection { Changed, Every };

    // The look of a cell in terminal terms; colours are palette numbers.
    struct Style {
        std::optional<uint8_t> foreground;  // none: the terminal's default
        std::optional<uint8_t> background;
        bool bold = false;
        bool underline = false;
        bool blink = false;
        bool reverse = false;

        friend bool operator==(const Style&, const Style&) = default;
    };

    struct Position {
        int row = 0;
        int column = 0;

        friend bool operator==(const Position&, const Position&) = default;
    };

    struct CellLook {
        Style style;
        std::string_view glyph;

        friend bool operator==(const CellLook&, const CellLook&) = default;
    };

    // A band of the terminal's rows, `first` to `last`, moved up by `rows` (down
    // when negative): the rows that were `rows` further down are in its place.
    struct LineShift {
        int first = 0;
        int last = 0;
        int rows = 0;
    };

    [[nodiscard]] CellLook LookOf(const display::ShownScreen& frame, display::Cell cell) const;
    [[nodiscard]] static std::optional<CursorShape> ShapeOf(const display::ShownScreen& frame, const Viewport& view);

    // The band of shown rows that moved, when moving it saves drawing rows.
    [[nodiscard]] std::optional<LineShift> FindShift(const display::ShownScreen& frame, const Viewport& view) const;
    // Moves the band on the terminal and in what it is known to show; the rows that
    // came in are then unknown.
    void Shift(std::string& out, const LineShift& shift, const Viewport& view);
    void DrawCells(std::string& out, const display::ShownScreen& frame, const Viewport& view, CellSelection selection);
    void DrawNotice(std::string& out, const display::ShownScreen& frame, const Viewport& view);
    void DrawCursor(std::string& out, const display::ShownScreen& frame, const Viewport& view);
    void MoveTo(std::string& out, Position target);
    // The SGR parameters for `colors` from now on.
    void SelectColors(const std::array<display::Rgb, 16>& colors);
    void ApplyStyle(std::string& out, const Style& style);

    TerminalCapabilities capabilities_;
    display::GlyphSet glyphs_;
    // The colours of the attribute numbers that the SGR parameters select, and those
    // parameters, as foreground and as background; empty without colours.
    std::array<display::Rgb, 16> colors_{};
    std::array<std::string, 16> foregroundParameters_;
    std::array<std::string, 16> backgroundParameters_;
    uint64_t bytesWritten_ = 0;

    // What the terminal is known to show; empty where it is not known.
    std::optional<display::ShownScreen> presented_;
    std::vector<bool> unknownRows_;  // rows of `presented_` the terminal blanked
    display::ScreenChanges changes_;  // of the frame presented and the frame drawn
    Viewport presentedView_;
    // The terminal rows the last frame took; before any, the machine's usual screen's.
    int presentedRows_ = display::ShownScreen().Rows();
    Style style_;
    std::optional<Position> terminalCursor_;  // in terminal cells
    std::optional<bool> cursorShown_;
    std::optional<CursorShape> cursorShape_;
};

}  // namespace ansi
