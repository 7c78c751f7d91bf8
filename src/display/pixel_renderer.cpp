#include "display/pixel_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "display/attribute_look.h"
#include "display/cursor_shape.h"
#include "display/private/paint_cells.h"
#include "platform/clock.h"

namespace display {
namespace {

// Character codes C0h-DFh are the line-drawing glyphs, whose ninth column repeats
// the eighth so that lines join across cells; the ninth column of any other code
// is background.
constexpr bool ExtendsIntoNinthColumn(uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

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

// A colour as the four bytes of a pixel, in one word.
uint32_t PixelWord(Rgb color) {
    const std::array<uint8_t, Framebuffer::kBytesPerPixel> bytes = {color.red, color.green, color.blue, 0xFF};
    uint32_t word = 0;
    std::memcpy(&word, bytes.data(), bytes.size());
    return word;
}

}  // namespace

unsigned CellLineDots(const Font& font, Cell cell, const AttributeLook& look, BlinkPhase phase, int line) {
    if (look.invisible || (look.blink && !phase.charactersShown) || line >= font.GlyphHeight()) return 0;
    // Dots 0-7 from the glyph, dot 8 as the ninth column's rule says.
    unsigned dots = unsigned{font.GlyphOfCell(cell.character, cell.attribute)[static_cast<std::size_t>(line)]} << 1;
    if (ExtendsIntoNinthColumn(cell.character)) dots |= dots >> 1 & 1;
    // The underline takes the cell's last line, below every glyph's descenders.
    if (look.underline && line == font.GlyphHeight() - 1) dots = kAllDots;
    return dots;
}

CellDrawing DrawingOf(const ShownScreen& screen, const Font& font) {
    const Font* glyphs = screen.font.Get() != nullptr ? screen.font.Get() : &font;
    return {screen.mode, screen.bit7, glyphs, screen.cellWidth, screen.legacyAspect, screen.colors};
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
    return {0, 0, screen.Columns() * screen.cellWidth * DotWidth(screen), screen.Rows() * kCellHeight};
}

PixelAspect MonitorPixelAspect(int cellWidth) {
    return cellWidth == kCellWidth ? PixelAspect{27, 20} : PixelAspect{6, 5};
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
    const int cellPixels = screen.cellWidth * dotWidth;
    cells.lastRow = std::min(cells.lastRow, screen.Rows() - 1);
    cells.lastColumn = std::min(cells.lastColumn, screen.Columns() - 1);
    if (cells.firstColumn > cells.lastColumn) return;
    const CellDrawing drawing = DrawingOf(screen, font);
    std::array<uint32_t, 16> words{};
    for (std::size_t color = 0; color < words.size(); ++color) words[color] = PixelWord(screen.colors[color]);
    const auto count = static_cast<std::size_t>(cells.lastColumn - cells.firstColumn + 1);
    const std::size_t pitch = static_cast<std::size_t>(frame.Width()) * Framebuffer::kBytesPerPixel;
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        const std::span<const Cell> cellsOfRow = screen.Row(row).subspan(static_cast<std::size_t>(cells.firstColumn), count);
        uint8_t* pixels = frame.PixelAt(cells.firstColumn * cellPixels, row * kCellHeight);
        if (dotWidth == 2) {
            PaintCellRow<uint32_t, 2>(cellsOfRow, drawing, phase, words, pixels, pitch);
        } else {
            PaintCellRow<uint32_t, 1>(cellsOfRow, drawing, phase, words, pixels, pitch);
        }
    }
    const std::optional<CursorLines> cursorLines = CursorLinesOf(screen);
    const Cursor& cursor = screen.cursor;
    if (!cursorLines || !phase.cursorShown || cursor.row < cells.firstRow || cursor.row > cells.lastRow ||
        cursor.column < cells.firstColumn || cursor.column > cells.lastColumn) {
        return;
    }
    // The cursor takes the foreground colour of its cell.
    const Rgb color =
        screen.colors[LookOf(screen.mode, screen.bit7, screen.At(cursor.row, cursor.column).attribute).foreground];
    for (int line = cursorLines->first; line <= cursorLines->last; ++line) {
        for (int x = 0; x < kCursorDots * dotWidth; ++x)
            frame.Set(cursor.column * cellPixels + x, cursor.row * kCellHeight + line, color);
    }
}

PixelRect PixelsOf(const ShownScreen& screen, CellRect cells) {
    const int cellPixels = screen.cellWidth * DotWidth(screen);
    const int right = std::min(cells.lastColumn + 1, screen.Columns()) * cellPixels;
    const int left = std::min(cells.firstColumn * cellPixels, right);
    const int bottom = std::min(cells.lastRow + 1, screen.Rows()) * kCellHeight;
    const int top = std::min(cells.firstRow * kCellHeight, bottom);
    return {left, top, right - left, bottom - top};
}

}  // namespace display
