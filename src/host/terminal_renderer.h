#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/shown_screen.h"

namespace host {

// What the terminal can show, as the front end has found out.
enum class ColorDepth {
    TrueColor,   // 24-bit colour sequences
    Palette256,  // the xterm 256-colour set
    Monochrome,  // no colour sequences at all
};


// Turns text frames into the bytes that bring an xterm-compatible terminal from
// the last frame presented to the new one. Each cell takes one terminal column,
// in 40-column modes too. Colour modes use the adapter's sixteen colours;
// mode 7 uses the terminal's own colours with bold, underline, reverse and
// blink, as the monochrome adapter has no others. The terminal must not be
// written to by anyone else between Render and Release; after it has been,
// call ForceFullRedraw.
class TerminalRenderer {
public:
    explicit TerminalRenderer(ColorDepth colorDepth);

    // The bytes to write for `frame`, which then counts as presented. The
    // first frame, and the first after a forced redraw, clears the terminal
    // and draws every cell; later ones draw only the cells that changed and
    // the cursor state that changed, so an unchanged frame gives "".
    [[nodiscard]] std::string Render(const ShownScreen& frame);

    // The next Render draws everything again and sends the cursor's state
    // afresh (after a resize, after SIGCONT).
    void ForceFullRedraw();

    // The bytes that hand the terminal back to the shell: attributes reset,
    // the terminal's own cursor shape, the cursor shown at the start of the row
    // after the last frame's cursor (after the screen when none was presented).
    // The screen stays as it was; the next Render draws everything.
    [[nodiscard]] std::string Release();

    // All bytes handed out by Render and Release so far.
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
    };

    [[nodiscard]] CellLook LookOf(uint8_t mode, Cell cell) const;
    [[nodiscard]] static std::optional<CursorShape> ShapeOf(const ShownScreen& frame);

    void DrawCells(std::string& out, const ShownScreen& frame, CellSelection selection);
    void DrawCursor(std::string& out, const ShownScreen& frame);
    void MoveTo(std::string& out, Position target);
    void ApplyStyle(std::string& out, const Style& style);

    ColorDepth colorDepth_;
    // The SGR colour parameters that follow 38 or 48, per palette colour.
    std::array<std::string, 16> colorParameters_;
    uint64_t bytesWritten_ = 0;

    // What the terminal is known to show; empty where it is not known.
    std::optional<ShownScreen> presented_;
    Style style_;
    std::optional<Position> terminalCursor_;  // in screen cells
    std::optional<bool> cursorShown_;
    std::optional<CursorShape> cursorShape_;
};

}  // namespace host
