#include "display/pixel_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "display/attribute_look.h"
#include "display/cursor_shape.h"
#include "platform/clock.h"

namespace display {
namespace {

// Character codes C0h-DFh are the line-drawing glyphs, whose ninth column repeats
// the eighth so that lines join across cells; the ninth column of any other code
// is background.
constexpr bool ExtendsIntoNinthColumn(uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

// The underline takes the cell's last line, below every glyph's descenders.
constexpr int kUnderlineLine = kCellHeight - 1;
constexpr unsigned kAllDots = (1U << kCellWidth) - 1;

uint64_t FrameAt(uint64_t cycles) { return cycles * kFramesPerSecond / platform::kPitHz; }

// The first cycle of frame `frame`.
uint64_t CyclesOfFrame(uint64_t frame) { return (frame * platform::kPitHz + kFramesPerSecond - 1) / kFramesPerSecond; }

// Pixels across per character dot: the machine's 40-column modes halve the dot clock,
// so each dot is drawn twice across.
int DotWidth(const ShownScreen& screen) {
    const std::optional<platform::TextMode> text = platform::TextModeOf(screen.mode);
    return text && text->columns <= platform::kMaxTextColumns / 2 ? 2 : 1;
}

// Pixels across a cell: its dots, each drawn `DotWidth` times.
int CellPixels(const ShownScreen& screen) { return screen.cellDots * DotWidth(screen); }

// A colour as the four bytes of a pixel.
std::array<uint8_t, Framebuffer::kBytesPerPixel> PixelBytes(uint8_t color) {
    const Rgb rgb = PaletteColor(color);
    return {rgb.red, rgb.green, rgb.blue, 0xFF};
}

// Draws the first `cellDots` dots of each line of a cell (bit 8 of CellLineDots first).
void DrawCell(Framebuffer& frame, int left, int top, int cellDots, int dotWidth, const Font& font, uint8_t code,
              const AttributeLook& look, BlinkPhase phase) {
    const auto foreground = PixelBytes(look.foreground);
    const auto background = PixelBytes(look.background);
    for (int line = 0; line < kCellHeight; ++line) {
        const unsigned dots = CellLineDots(font, code, look, phase, line);
        uint8_t* pixel = frame.PixelAt(left, top + line);
        for (int dot = kCellWidth - 1; dot >= kCellWidth - cellDots; --dot) {
            const auto& bytes = (dots >> dot & 1) ? foreground : background;
            for (int repeat = 0; repeat < dotWidth; ++repeat) {
                std::memcpy(pixel, bytes.data(), bytes.size());
                pixel += bytes.size();
            }
        }
    }
}

}  // namespace

unsigned CellLineDots(const Font& font, uint8_t code, const AttributeLook& look, BlinkPhase phase, int line) {
    if (look.invisible || (look.blink && !phase.charactersShown)) return 0;
    // Dots 0-7 from the glyph, dot 8 as the ninth column's rule says.
    unsigned dots = unsigned{font.Glyph(code)[static_cast<std::size_t>(line)]} << 1;
    if (ExtendsIntoNinthColumn(code)) dots |= dots >> 1 & 1;
    if (look.underline && line == kUnderlineLine) dots = kAllDots;
    return dots;
}

BlinkPhase BlinkPhaseAt(uint64_t cycles) {
    const uint64_t frame = FrameAt(cycles);
    return {frame / kCharacterBlinkFrames % 2 == 0, frame / kCursorBlinkFrames % 2 == 0};
}

uint64_t NextBlinkEdge(uint64_t cycles) {
    const uint64_t nextEdgeFrame = (FrameAt(cycles) / kCursorBlinkFrames + 1) * kCursorBlinkFrames;
    return CyclesOfFrame(nextEdgeFrame);
}

bool SomethingBlinks(const ShownScreen& screen) {
    if (CursorLinesOf(screen)) return true;
    return std::any_of(screen.Cells().begin(), screen.Cells().end(),
                       [&](Cell cell) { return LookOf(screen.mode, screen.bit7, cell.attribute).blink; });
}

PixelRect FrameOf(const ShownScreen& screen) {
    return {0, 0, screen.Columns() * CellPixels(screen), screen.Rows() * kCellHeight};
}

void Framebuffer::Resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel, 0);
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += kBytesPerPixel) rgba[alpha] = 0xFF;
}

void RenderPixels(const ShownScreen& screen, BlinkPhase phase, const Font& font, Framebuffer& frame) {
    const PixelRect size = FrameOf(screen);
    frame.Resize(size.width, size.height);
    RenderPixels(screen, phase, font, frame, WholeScreen(screen));
}

void RenderPixels(const ShownScreen& screen, BlinkPhase phase, const Font& font, Framebuffer& frame, CellRect cells) {
    const int dotWidth = DotWidth(screen);
    const int cellPixels = CellPixels(screen);
    cells.lastRow = std::min(cells.lastRow, screen.Rows() - 1);
    cells.lastColumn = std::min(cells.lastColumn, screen.Columns() - 1);
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        for (int column = cells.firstColumn; column <= cells.lastColumn; ++column) {
            const Cell cell = screen.At(row, column);
            const AttributeLook look = LookOf(screen.mode, screen.bit7, cell.attribute);
            DrawCell(frame, column * cellPixels, row * kCellHeight, screen.cellDots, dotWidth, font, cell.character,
                     look, phase);
        }
    }
    const std::optional<CursorLines> cursorLines = CursorLinesOf(screen);
    const Cursor& cursor = screen.cursor;
    if (!cursorLines || !phase.cursorShown || cursor.row < cells.firstRow || cursor.row > cells.lastRow ||
        cursor.column < cells.firstColumn || cursor.column > cells.lastColumn) {
        return;
    }
    // The cursor takes the foreground colour of its cell.
    const Rgb color = PaletteColor(
        LookOf(screen.mode, screen.bit7, screen.At(cursor.row, cursor.column).attribute).foreground);
    for (int line = cursorLines->first; line <= cursorLines->last; ++line) {
        for (int x = 0; x < kCursorDots * dotWidth; ++x)
            frame.Set(cursor.column * cellPixels + x, cursor.row * kCellHeight + line, color);
    }
}

PixelRect PixelsOf(const ShownScreen& screen, CellRect cells) {
    const int cellPixels = CellPixels(screen);
    const int right = std::min(cells.lastColumn + 1, screen.Columns()) * cellPixels;
    const int left = std::min(cells.firstColumn * cellPixels, right);
    const int bottom = std::min(cells.lastRow + 1, screen.Rows()) * kCellHeight;
    const int top = std::min(cells.firstRow * kCellHeight, bottom);
    return {left, top, right - left, bottom - top};
}

}  // namespace display
