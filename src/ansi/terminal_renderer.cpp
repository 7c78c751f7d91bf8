#include "ansi/terminal_renderer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <vector>
#include <utility>

#include "display/ansi_color.h"
#include "display/attribute_look.h"
#include "display/cursor_shape.h"
#include "display/palette.h"
#include "display/pixel_renderer.h"
#include "display/screen_changes.h"

namespace ansi {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kClearTerminal = "\x1b[2J";
constexpr std::string_view kEraseLine = "\x1b[2K";
constexpr std::string_view kAutoWrapOff = "\x1b[?7l";
constexpr std::string_view kAutoWrapOn = "\x1b[?7h";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// The adapter's cursor always blinks, so both shapes are the blinking ones.
constexpr std::string_view kUnderlineCursor = "\x1b[3 q";
constexpr std::string_view kBlockCursor = "\x1b[1 q";
constexpr std::string_view kDefaultCursor = "\x1b[0 q";

void AppendNumber(std::string& out, int value) {
    char digits[8];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr);
}

// The rows of `frame` past the view's first that it shows.
int ShownRows(const display::ShownScreen& frame, const Viewport& view) {
    return std::clamp(view.rows, 0, std::max(frame.Rows() - view.firstRow, 0));
}
// The columns of `frame` past the view's first that it shows.
int ShownColumns(const display::ShownScreen& frame, const Viewport& view) {
    return std::clamp(view.columns, 0, std::max(frame.Columns() - view.firstColumn, 0));
}
// Whether the view shows the screen's cell at `row`, `column`.
bool Shows(const display::ShownScreen& frame, const Viewport& view, int row, int column) {
    return row >= view.firstRow && row < view.firstRow + ShownRows(frame, view) && column >= view.firstColumn &&
           column < view.firstColumn + ShownColumns(frame, view);
}

using display::ColorLayer;

// The SGR parameters that select colour `rgb` on a terminal of `depth`: itself in
// 24-bit colour, else the nearest of the terminal's colours. With eight colours the
// intensity is left to bold (LookOf).
std::string ColorParameters(ColorDepth depth, display::Rgb rgb, ColorLayer layer) {
    const bool foreground = layer == ColorLayer::Foreground;
    std::string parameters;
    switch (depth) {
        case ColorDepth::TrueColor: {
            parameters = foreground ? "38;2;" : "48;2;";
            AppendNumber(parameters, rgb.red);
            parameters += ';';
            AppendNumber(parameters, rgb.green);
            parameters += ';';
            AppendNumber(parameters, rgb.blue);
            break;
        }
        case ColorDepth::Palette256:
            parameters = foreground ? "38;5;" : "48;5;";
            AppendNumber(parameters, display::NearestXterm256(rgb));
            break;
        case ColorDepth::Palette16:
            AppendNumber(parameters, display::SgrColor(display::NearestPaletteIndex(rgb), layer));
            break;
        case ColorDepth::Palette8:
            AppendNumber(parameters, display::SgrDarkColor(display::NearestPaletteIndex(rgb), layer));
            break;
        case ColorDepth::Monochrome: break;  // no colour is ever sent
    }
    return parameters;
}

// A background lighter than half of white (light grey and cyan, of the standard
// eight), which a terminal without colours shows in reverse video: its own
// background is dark.
bool IsLight(display::Rgb color) {
    return 2 * display::Luminance(color) > display::Luminance(display::PaletteColor(15));
}

// The emulated cursor's lines that make a block rather than an underline: half the
// cell, as in insert mode (8-15), and more.
constexpr int kBlockCursorLines = display::kCellHeight / 2;

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, display::GlyphSet glyphs)
    : capabilities_(capabilities), glyphs_(std::move(glyphs)) {
    SelectColors(display::StandardColors());
}

void TerminalRenderer::SelectColors(const std::array<display::Rgb, 16>& colors) {
    colors_ = colors;
    for (std::size_t index = 0; index < colors.size(); ++index) {
        foregroundParameters_[index] = ColorParameters(capabilities_.colorDepth, colors[index], ColorLayer::Foreground);
        backgroundParameters_[index] = ColorParameters(capabilities_.colorDepth, colors[index], ColorLayer::Background);
    }
}

std::string TerminalRenderer::Render(const display::ShownScreen& frame, const Viewport& view) {
    std::string out;
    // A new mode, size or set of colours changes the look of every cell, and a new
    // view the row of every cell, so nothing presented is reusable.
    const bool newColors = frame.colors != colors_;
    if (newColors) SelectColors(frame.colors);
    const bool everything = !presented_ || presented_->mode != frame.mode || !display::SameSize(*presented_, frame) ||
                            newColors || presentedView_ != view;
    if (everything) {
        out += kResetAttributes;
        out += kClearTerminal;
        style_ = Style{};
        terminalCursor_.reset();
    }
    if (!everything) {
        if (const std::optional<LineShift> shift = FindShift(frame, view)) Shift(out, *shift, view);
    }
    DrawCells(out, frame, view, everything ? CellSelection::Every : CellSelection::Changed);
    if (everything) {
        DrawNotice(out, frame, view);
    }
    DrawCursor(out, frame, view);
    presented_ = frame;
    unknownRows_.assign(static_cast<std::size_t>(frame.Rows()), false);
    presentedView_ = view;
    presentedRows_ = ShownRows(frame, view);
    bytesWritten_ += out.size();
    return out;
}

std::optional<TerminalRenderer::LineShift> TerminalRenderer::FindShift(const display::ShownScreen& frame,
                                                                       const Viewport& view) const {
    if (capabilities_.lineScrolling == LineScrolling::None || presented_->bit7 != frame.bit7) return std::nullopt;
    const int rows = ShownRows(frame, view);
    const auto columns = static_cast<std::size_t>(ShownColumns(frame, view));
    // Each shown row's cells as bytes, and their hash, before and now.
    const auto rowBytes = [&](const display::ShownScreen& screen, int row) {
        return std::string_view(reinterpret_cast<const char*>(&screen.At(view.firstRow + row, view.firstColumn)),
                                columns * sizeof(display::Cell));
    };
    std::vector<std::size_t> before(static_cast<std::size_t>(rows));
    std::vector<std::size_t> now(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        before[static_cast<std::size_t>(row)] = std::hash<std::string_view>{}(rowBytes(*presented_, row));
        now[static_cast<std::size_t>(row)] = std::hash<std::string_view>{}(rowBytes(frame, row));
    }
    const auto same = [&](int nowRow, int beforeRow) {
        return now[static_cast<std::size_t>(nowRow)] == before[static_cast<std::size_t>(beforeRow)] &&
               rowBytes(frame, nowRow) == rowBytes(*presented_, beforeRow);
    };
    // The longest run of rows that each shift brings back, counted by the rows it
    // spares drawing: those that are not already as they were.
    std::optional<LineShift> best;
    int bestSpared = 1;  // a shift must spare two rows to pay for its own bytes
    for (int by = 1 - rows; by < rows; ++by) {
        if (by == 0) continue;
        int runStart = -1;
        int spared = 0;
        for (int row = 0; row <= rows; ++row) {
            const int from = row + by;
            if (row < rows && from >= 0 && from < rows && same(row, from)) {
                if (runStart < 0) runStart = row;
                if (!same(row, row)) ++spared;
                continue;
            }
            if (runStart >= 0 && spared > bestSpared) {
                bestSpared = spared;
                // The band holds the run and the rows it moved from.
                best = by > 0 ? LineShift{runStart, row - 1 + by, by} : LineShift{runStart + by, row - 1, by};
            }
            runStart = -1;
            spared = 0;
        }
    }
    return best;
}

void TerminalRenderer::Shift(std::string& out, const LineShift& shift, const Viewport& view) {
    // Lines come in blank in the attributes of the moment, so in the terminal's own.
    ApplyStyle(out, Style{});
    const int count = std::abs(shift.rows);
    const bool up = shift.rows > 0;
    if (capabilities_.lineScrolling == LineScrolling::ScrollRegion) {
        // The region is set, scrolled by the count (SU, SD) and set back to the whole
        // terminal; setting it homes the cursor.
        out += kCsi;
        AppendNumber(out, shift.first + 1);
        out += ';';
        AppendNumber(out, shift.last + 1);
        out += 'r';
        out += kCsi;
        AppendNumber(out, count);
        out += up ? 'S' : 'T';
        out += kCsi;
        out += 'r';
        terminalCursor_ = Position{0, 0};
    } else {
        // Deleting lines pulls the rest of the terminal up and inserting pushes it
        // down, so one of each keeps the rows below the band where they were.
        const auto lines = [&](int row, char what) {
            MoveTo(out, {row, 0});
            out += kCsi;
            AppendNumber(out, count);
            out += what;
        };
        lines(up ? shift.first : shift.last - count + 1, 'M');
        lines(up ? shift.last - count + 1 : shift.first, 'L');
        terminalCursor_.reset();
    }
    // What the terminal shows now, in screen rows.
    const int first = view.firstRow + shift.first;
    const int last = view.firstRow + shift.last;
    for (int step = 0; step <= last - first; ++step) {
        const int row = up ? first + step : last - step;
        const int from = row + shift.rows;
        const bool cameIn = from < first || from > last;
        if (!cameIn) {
            std::copy_n(presented_->Row(from).begin(), presented_->Columns(), presented_->Row(row).begin());
            unknownRows_[static_cast<std::size_t>(row)] = unknownRows_[static_cast<std::size_t>(from)];
        } else {
            unknownRows_[static_cast<std::size_t>(row)] = true;
        }
    }
}

void TerminalRenderer::ForceFullRedraw() {
    presented_.reset();
    unknownRows_.clear();
    cursorShown_.reset();
    cursorShape_.reset();
}

std::string TerminalRenderer::Release() {
    std::string out;
    out += kResetAttributes;
    const int shownRows = presentedRows_;
    if (!presentedView_.notice.empty()) {
        // The notice was for the running show; the shell's prompt may come there.
        MoveTo(out, {shownRows, 0});
        out += kEraseLine;
    }
    if (capabilities_.cursorShape) {
        out += kDefaultCursor;
    }
    if (capabilities_.cursorVisibility) {
        out += kShowCursor;
    }
    // Onto the row after the program's cursor, where DOS puts its prompt: a new
    // line from the cursor's row gets there even from the terminal's last row,
    // which then scrolls.
    const int cursorRow = presented_ ? presented_->cursor.row - presentedView_.firstRow : shownRows - 1;
    out += kCsi;
    AppendNumber(out, std::clamp(cursorRow, 0, std::max(shownRows - 1, 0)) + 1);
    out += ";1H\r\n";
    ForceFullRedraw();
    bytesWritten_ += out.size();
    return out;
}

std::string TerminalRenderer::Lines(const display::ShownScreen& frame) {
    if (frame.colors != colors_) SelectColors(frame.colors);
    std::string out(kResetAttributes);
    style_ = Style{};
    ForceFullRedraw();
    terminalCursor_.reset();
    for (int row = 0; row < frame.Rows(); ++row) {
        for (const display::Cell cell : frame.Row(row)) {
            const CellLook look = LookOf(frame, cell);
            ApplyStyle(out, look.style);
            out += look.glyph;
        }
        // The terminal's own attributes for what comes after, the next row's start
        // and the shell's prompt.
        ApplyStyle(out, Style{});
        out += '\n';
    }
    bytesWritten_ += out.size();
    return out;
}

TerminalRenderer::CellLook TerminalRenderer::LookOf(const display::ShownScreen& frame, display::Cell cell) const {
    const uint8_t mode = frame.mode;
    const display::AttributeLook look = display::LookOf(mode, frame.bit7, cell.attribute);
    constexpr std::string_view kBlank = " ";
    if (look.invisible) return {Style{}, kBlank};
    Style style;
    style.blink = look.blink;
    style.underline = look.underline;
    if (mode == display::kMonochromeMode || capabilities_.colorDepth == ColorDepth::Monochrome) {
        // In the terminal's own colours, as the monochrome adapter shows a picture:
        // a light background is reverse video and a dark one the terminal's own, so
        // that text on dark fields keeps the terminal's contrast; intensity is bold;
        // text in its own background colour stays hidden.
        style.reverse = IsLight(frame.colors[look.background]);
        style.bold = display::IsBright(look.foreground);
        return {style, look.foreground == look.background ? kBlank : glyphs_[cell.character]};
    }
    style.foreground = look.foreground;
    style.background = look.background;
    if (capabilities_.colorDepth == ColorDepth::Palette8) {
        // Eight-colour terminals show bold text in the bright colours.
        style.bold = display::IsBright(look.foreground);
        style.foreground = static_cast<uint8_t>(look.foreground & 0x07);
    }
    return {style, glyphs_[cell.character]};
}

std::optional<TerminalRenderer::CursorShape> TerminalRenderer::ShapeOf(const display::ShownScreen& frame,
                                                                       const Viewport& view) {
    if (!Shows(frame, view, frame.cursor.row, frame.cursor.column)) return std::nullopt;
    // The lines the adapter shows; a terminal's nearest shape to them, as a VGA
    // cursor is never a bar.
    const std::optional<display::CursorLines> lines = display::CursorLinesOf(frame);
    if (!lines) return std::nullopt;
    return lines->last - lines->first + 1 >= kBlockCursorLines ? CursorShape::Block : CursorShape::Underline;
}

void TerminalRenderer::DrawCells(std::string& out, const display::ShownScreen& frame, const Viewport& view,
                                 CellSelection selection) {
    const int columns = ShownColumns(frame, view);
    const int rows = ShownRows(frame, view);
    // The terminal blinks the cells itself, so a blink's phase changes nothing here.
    const display::ScreenChanges* changes = nullptr;
    if (selection == CellSelection::Changed) {
        changes_.Find(*presented_, display::kBlinkShown, frame, display::kBlinkShown);
        changes = &changes_;
    }
    const auto unknown = [&](int row) { return unknownRows_[static_cast<std::size_t>(row)]; };
    const auto changed = [&](int row, int column) {
        return !changes || unknown(row) || changes->CellChanged(row, column);
    };
    // Writing the terminal's last column may wrap, and at the bottom row scroll,
    // on some terminals; the view's last column may be that column, so a frame
    // that writes it does so with auto-wrap off.
    bool lastColumnChanged = false;
    for (int shown = 0; shown < rows && columns > 0 && !lastColumnChanged; ++shown) {
        lastColumnChanged = changed(view.firstRow + shown, view.firstColumn + columns - 1);
    }
    if (lastColumnChanged) {
        out += kAutoWrapOff;
    }
    for (int shown = 0; shown < rows; ++shown) {
        const int row = view.firstRow + shown;
        // A row known to the terminal is drawn from its first changed column to its last.
        int firstShown = 0;
        int lastShown = columns - 1;
        if (changes && !unknown(row)) {
            const auto [first, last] = changes->ChangedColumns(row);
            if (first < 0) continue;
            firstShown = std::max(first - view.firstColumn, 0);
            lastShown = std::min(last - view.firstColumn, columns - 1);
        }
        for (int shownColumn = firstShown; shownColumn <= lastShown; ++shownColumn) {
            const int column = view.firstColumn + shownColumn;
            if (!changed(row, column)) {
                continue;
            }
            MoveTo(out, {shown, shownColumn});
            const CellLook look = LookOf(frame, frame.At(row, column));
            ApplyStyle(out, look.style);
            out += look.glyph;
            // The changed cells after it that look the same: the terminal repeats the
            // glyph (REP) where that is shorter than writing it again. Only an ASCII
            // one: terminals that repeat a character (tmux among them) do not all
            // repeat one of several bytes.
            if (capabilities_.repeatCharacter && look.glyph.size() == 1) {
                int repeats = 0;
                while (shownColumn + repeats + 1 < columns && changed(row, column + repeats + 1) &&
                       LookOf(frame, frame.At(row, column + repeats + 1)) == look) {
                    ++repeats;
                }
                std::string repeat(kCsi);
                AppendNumber(repeat, repeats);
                repeat += 'b';
                if (static_cast<std::size_t>(repeats) * look.glyph.size() > repeat.size()) {
                    out += repeat;
                    shownColumn += repeats;
                }
            }
            // After the last column the terminal may hold a pending wrap, so
            // its cursor is not known until it is placed again.
            if (shownColumn + 1 < columns) {
                terminalCursor_ = Position{shown, shownColumn + 1};
            } else {
                terminalCursor_.reset();
            }
        }
    }
    if (lastColumnChanged) {
        out += kAutoWrapOn;
    }
}

void TerminalRenderer::DrawNotice(std::string& out, const display::ShownScreen& frame, const Viewport& view) {
    if (view.notice.empty()) {
        return;
    }
    const int row = ShownRows(frame, view);
    MoveTo(out, {row, 0});
    // In the terminal's own colours: a word of the host's, not the picture's, and
    // no alarm.
    ApplyStyle(out, Style{});
    out += view.notice;
    terminalCursor_ = Position{row, static_cast<int>(view.notice.size())};
}

void TerminalRenderer::DrawCursor(std::string& out, const display::ShownScreen& frame, const Viewport& view) {
    const std::optional<CursorShape> shape = ShapeOf(frame, view);
    if (!shape) {
        if (capabilities_.cursorVisibility && cursorShown_ != false) {
            out += kHideCursor;
            cursorShown_ = false;
        }
        return;
    }
    MoveTo(out, {frame.cursor.row - view.firstRow, frame.cursor.column - view.firstColumn});
    if (capabilities_.cursorShape && cursorShape_ != shape) {
        out += *shape == CursorShape::Underline ? kUnderlineCursor : kBlockCursor;
        cursorShape_ = shape;
    }
    if (capabilities_.cursorVisibility && cursorShown_ != true) {
        out += kShowCursor;
        cursorShown_ = true;
    }
}

void TerminalRenderer::MoveTo(std::string& out, Position target) {
    if (terminalCursor_ == target) {
        return;
    }
    out += kCsi;
    if (terminalCursor_ && terminalCursor_->row == target.row && terminalCursor_->column < target.column) {
        // Along the row: cursor forward is shorter than a full position.
        AppendNumber(out, target.column - terminalCursor_->column);
        out += 'C';
    } else {
        AppendNumber(out, target.row + 1);
        out += ';';
        AppendNumber(out, target.column + 1);
        out += 'H';
    }
    terminalCursor_ = target;
}

void TerminalRenderer::ApplyStyle(std::string& out, const Style& style) {
    if (style == style_) {
        return;
    }
    // Only what differs from the terminal's present attributes is sent.
    out += kCsi;
    bool first = true;
    const auto parameter = [&](std::string_view text) {
        if (!first) {
            out += ';';
        }
        out += text;
        first = false;
    };
    const auto flag = [&](bool from, bool to, std::string_view on, std::string_view off) {
        if (from != to) {
            parameter(to ? on : off);
        }
    };
    const auto color = [&](const std::optional<uint8_t>& from, const std::optional<uint8_t>& to,
                           const std::array<std::string, 16>& selectors, std::string_view reset) {
        if (from != to) {
            parameter(to ? std::string_view(selectors[*to]) : reset);
        }
    };
    flag(style_.bold, style.bold, "1", "22");
    flag(style_.underline, style.underline, "4", "24");
    flag(style_.blink, style.blink, "5", "25");
    flag(style_.reverse, style.reverse, "7", "27");
    color(style_.foreground, style.foreground, foregroundParameters_, "39");
    color(style_.background, style.background, backgroundParameters_, "49");
    out += 'm';
    style_ = style;
}

}  // namespace ansi
