#include "host/terminal_renderer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/cp437.h"
#include "host/palette.h"

namespace host {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kClearTerminal = "\x1b[2J";
constexpr std::string_view kAutoWrapOff = "\x1b[?7l";
constexpr std::string_view kAutoWrapOn = "\x1b[?7h";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// The adapter's cursor always blinks, so both shapes are the blinking ones.
constexpr std::string_view kUnderlineCursor = "\x1b[3 q";
constexpr std::string_view kBlockCursor = "\x1b[1 q";
constexpr std::string_view kDefaultCursor = "\x1b[0 q";

// Attribute byte fields.
constexpr uint8_t kForegroundBits = 0x0F;
constexpr uint8_t kIntensityBit = 0x08;
constexpr uint8_t kBlinkBit = 0x80;
// The monochrome adapter reads foreground bits 0-2 and background bits 4-6.
constexpr uint8_t kMonochromeColorBits = 0x77;
constexpr uint8_t kMonochromeUnderline = 0x01;
constexpr uint8_t kMonochromeReverse = 0x70;

// Scan lines per character row: 8 on the colour adapter, 14 on the monochrome one.
constexpr int kColorCellLines = 8;
constexpr int kMonochromeCellLines = 14;

void AppendNumber(std::string& out, int value) {
    char digits[8];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr);
}

int ColumnsOf(const ShownScreen& frame) { return std::min<int>(frame.width, kMaxColumns); }

}  // namespace

TerminalRenderer::TerminalRenderer(ColorDepth colorDepth) : colorDepth_(colorDepth) {
    if (colorDepth_ == ColorDepth::Monochrome) {
        return;  // no colour is ever sent
    }
    for (std::size_t index = 0; index < colorParameters_.size(); ++index) {
        std::string& parameters = colorParameters_[index];
        const auto paletteIndex = static_cast<uint8_t>(index);
        if (colorDepth_ == ColorDepth::TrueColor) {
            const Rgb rgb = PaletteColor(paletteIndex);
            parameters = ";2;";
            AppendNumber(parameters, rgb.red);
            parameters += ';';
            AppendNumber(parameters, rgb.green);
            parameters += ';';
            AppendNumber(parameters, rgb.blue);
        } else {
            parameters = ";5;";
            AppendNumber(parameters, PaletteXterm256(paletteIndex));
        }
    }
}

std::string TerminalRenderer::Render(const ShownScreen& frame) {
    std::string out;
    // A new mode or width changes the look of every cell, so nothing presented is reusable.
    const bool everything =
        !presented_ || presented_->mode != frame.mode || presented_->width != frame.width;
    if (everything) {
        out += kResetAttributes;
        out += kClearTerminal;
        style_ = Style{};
        terminalCursor_.reset();
    }
    DrawCells(out, frame, everything ? CellSelection::Every : CellSelection::Changed);
    DrawCursor(out, frame);
    presented_ = frame;
    bytesWritten_ += out.size();
    return out;
}

void TerminalRenderer::ForceFullRedraw() {
    presented_.reset();
    cursorShown_.reset();
    cursorShape_.reset();
}

std::string TerminalRenderer::Release() {
    std::string out;
    out += kResetAttributes;
    out += kDefaultCursor;
    out += kShowCursor;
    // Onto the row after the program's cursor, where DOS puts its prompt: a new
    // line from the cursor's row gets there even from the terminal's last row,
    // which then scrolls.
    const int cursorRow = presented_ ? std::min<int>(presented_->cursor.row, kScreenRows - 1) : kScreenRows - 1;
    out += kCsi;
    AppendNumber(out, cursorRow + 1);
    out += ";1H\r\n";
    ForceFullRedraw();
    bytesWritten_ += out.size();
    return out;
}

TerminalRenderer::CellLook TerminalRenderer::LookOf(uint8_t mode, Cell cell) const {
    const uint8_t attribute = cell.attribute;
    const std::string_view glyph = Cp437ToUtf8(cell.character);
    constexpr std::string_view kBlank = " ";
    Style style;
    style.blink = (attribute & kBlinkBit) != 0;
    if (mode == kMonochromeMode) {
        // The monochrome adapter knows no colours, only these looks.
        const uint8_t colors = attribute & kMonochromeColorBits;
        if (colors == 0) {
            return {Style{}, kBlank};  // 00h, 08h, 80h, 88h show nothing
        }
        if (colors == kMonochromeReverse) {
            style.reverse = true;
        } else {
            style.bold = (attribute & kIntensityBit) != 0;
            style.underline = colors == kMonochromeUnderline;
        }
        return {style, glyph};
    }
    const auto foreground = static_cast<uint8_t>(attribute & kForegroundBits);
    // Bit 7 is blink, so the background has only the eight dark colours.
    const auto background = static_cast<uint8_t>((attribute >> 4) & 0x07);
    if (colorDepth_ == ColorDepth::Monochrome) {
        // Without colours, text drawn in its own background colour would
        // appear; keep it hidden as the adapter does.
        return {style, foreground == background ? kBlank : glyph};
    }
    style.foreground = foreground;
    style.background = background;
    return {style, glyph};
}

std::optional<TerminalRenderer::CursorShape> TerminalRenderer::ShapeOf(const ShownScreen& frame) {
    const Cursor& cursor = frame.cursor;
    if (!cursor.visible || cursor.row >= kScreenRows || cursor.column >= ColumnsOf(frame)) {
        return std::nullopt;
    }
    const int cellLines = frame.mode == kMonochromeMode ? kMonochromeCellLines : kColorCellLines;
    const int lastLine = cellLines - 1;
    // The adapter never reaches a start line beyond the cell, so it shows no cursor.
    if (cursor.startLine > lastLine) {
        return std::nullopt;
    }
    // A start below the stop wraps round the cell: a split cursor, drawn as a block.
    if (cursor.startLine > cursor.stopLine) {
        return CursorShape::Block;
    }
    const int lines = std::min<int>(cursor.stopLine, lastLine) - cursor.startLine + 1;
    // The normal cursor (two lines) is an underline; from half the cell up,
    // as in insert mode, it is a block.
    return 2 * lines < cellLines ? CursorShape::Underline : CursorShape::Block;
}

void TerminalRenderer::DrawCells(std::string& out, const ShownScreen& frame, CellSelection selection) {
    const int columns = ColumnsOf(frame);
    const ShownScreen* before = selection == CellSelection::Changed ? &*presented_ : nullptr;
    // Writing the terminal's last column may wrap, and at the bottom row scroll,
    // on some terminals; the screen's last column may be that column, so
    // a frame that writes it does so with auto-wrap off.
    bool lastColumnChanged = false;
    for (int row = 0; row < kScreenRows && columns > 0 && !lastColumnChanged; ++row) {
        lastColumnChanged = !before || before->At(row, columns - 1) != frame.At(row, columns - 1);
    }
    if (lastColumnChanged) {
        out += kAutoWrapOff;
    }
    for (int row = 0; row < kScreenRows; ++row) {
        const Cell* now = &frame.At(row, 0);
        const Cell* was = before ? &before->At(row, 0) : nullptr;
        // Most rows of most frames are unchanged; compare them whole first.
        if (was && std::memcmp(now, was, static_cast<std::size_t>(columns) * sizeof(Cell)) == 0) {
            continue;
        }
        for (int column = 0; column < columns; ++column) {
            if (was && was[column] == now[column]) {
                continue;
            }
            MoveTo(out, {row, column});
            const CellLook look = LookOf(frame.mode, now[column]);
            ApplyStyle(out, look.style);
            out += look.glyph;
            // After the last column the terminal may hold a pending wrap, so
            // its cursor is not known until it is placed again.
            if (column + 1 < columns) {
                terminalCursor_ = Position{row, column + 1};
            } else {
                terminalCursor_.reset();
            }
        }
    }
    if (lastColumnChanged) {
        out += kAutoWrapOn;
    }
}

void TerminalRenderer::DrawCursor(std::string& out, const ShownScreen& frame) {
    const std::optional<CursorShape> shape = ShapeOf(frame);
    if (!shape) {
        if (cursorShown_ != false) {
            out += kHideCursor;
            cursorShown_ = false;
        }
        return;
    }
    MoveTo(out, {frame.cursor.row, frame.cursor.column});
    if (cursorShape_ != shape) {
        out += *shape == CursorShape::Underline ? kUnderlineCursor : kBlockCursor;
        cursorShape_ = shape;
    }
    if (cursorShown_ != true) {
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
                           std::string_view selector, std::string_view reset) {
        if (from != to) {
            parameter(to ? selector : reset);
            if (to) {
                out += colorParameters_[*to];
            }
        }
    };
    flag(style_.bold, style.bold, "1", "22");
    flag(style_.underline, style.underline, "4", "24");
    flag(style_.blink, style.blink, "5", "25");
    flag(style_.reverse, style.reverse, "7", "27");
    color(style_.foreground, style.foreground, "38", "39");
    color(style_.background, style.background, "48", "49");
    out += 'm';
    style_ = style;
}

}  // namespace host
