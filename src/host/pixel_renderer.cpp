#include "host/pixel_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/font.h"
#include "platform/clock.h"

namespace host {
namespace {

// The attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
constexpr uint8_t kForegroundBits = 0x0F;
constexpr uint8_t kBackgroundBits = 0x70;
constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kIntensityBit = 0x08;

constexpr int kColorCardCellLines = 8;
constexpr int kMonochromeCardCellLines = 14;
// Mode 7 underlines on the first line below this font's capitals.
constexpr int kUnderlineLine = 14;

// Character codes C0h-DFh are the line-drawing glyphs, whose ninth column repeats
// the eighth so that lines join across cells; the ninth column of any other code
// is background.
constexpr bool ExtendsIntoNinthColumn(uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

// How one cell is drawn.
struct Look {
    Rgb foreground;
    Rgb background;
    bool underline = false;
};

Look ColorLook(uint8_t attribute) {
    return {PaletteColor(attribute & kForegroundBits), PaletteColor((attribute & kBackgroundBits) >> 4)};
}

// The monochrome adapter knows only a few looks: light grey or, with intensity,
// white on black; black on grey for the reverse attribute 70h; nothing at all for
// 00h, 08h, 80h and 88h; foreground 1 underlines.
Look MonochromeLook(uint8_t attribute) {
    const Rgb black = PaletteColor(0);
    const Rgb grey = PaletteColor(7);
    const uint8_t foreground = attribute & 0x07;
    const uint8_t background = (attribute & kBackgroundBits) >> 4;
    if (foreground == 0 && background == 0) return {black, black};
    if (foreground == 0 && background == 7) return {black, grey};
    return {(attribute & kIntensityBit) ? PaletteColor(15) : grey, black, foreground == 1};
}

uint64_t FrameAt(uint64_t cycles) { return cycles * kFramesPerSecond / platform::kPitHz; }

// The first cycle of frame `frame`.
uint64_t CyclesOfFrame(uint64_t frame) {
    return (frame * platform::kPitHz + kFramesPerSecond - 1) / kFramesPerSecond;
}

int ColumnsShown(const ShownScreen& screen) { return std::min<int>(screen.width, kMaxColumns); }

// Pixels across per character dot: a 40-column mode is drawn at half the width and
// doubled.
int DotWidth(const ShownScreen& screen) { return ColumnsShown(screen) <= kMaxColumns / 2 ? 2 : 1; }

// A colour as the four bytes of a pixel.
std::array<uint8_t, Framebuffer::kBytesPerPixel> PixelBytes(Rgb color) {
    return {color.red, color.green, color.blue, 0xFF};
}

void DrawCell(Framebuffer& frame, int left, int top, int dotWidth, uint8_t code, const Look& look,
              bool glyphShown) {
    const GlyphRows& glyph = GlyphOf(code);
    const auto foreground = PixelBytes(look.foreground);
    const auto background = PixelBytes(look.background);
    for (int line = 0; line < kCellHeight; ++line) {
        // Dots 0-7 from the glyph, dot 8 as the ninth column's rule says.
        unsigned dots = glyphShown ? unsigned{glyph[static_cast<std::size_t>(line)]} << 1 : 0;
        if (ExtendsIntoNinthColumn(code)) dots |= dots >> 1 & 1;
        if (look.underline && line == kUnderlineLine && glyphShown) dots = 0x1FF;
        uint8_t* pixel = frame.PixelAt(left, top + line);
        for (int dot = kCellWidth - 1; dot >= 0; --dot) {
            const auto& bytes = (dots >> dot & 1) ? foreground : background;
            for (int repeat = 0; repeat < dotWidth; ++repeat) {
                std::memcpy(pixel, bytes.data(), bytes.size());
                pixel += bytes.size();
            }
        }
    }
}

}  // namespace

BlinkPhase BlinkPhaseAt(uint64_t cycles) {
    const uint64_t frame = FrameAt(cycles);
    return {frame / kCharacterBlinkFrames % 2 == 0, frame / kCursorBlinkFrames % 2 == 0};
}

uint64_t NextBlinkEdge(uint64_t cycles) {
    const uint64_t nextEdgeFrame = (FrameAt(cycles) / kCursorBlinkFrames + 1) * kCursorBlinkFrames;
    return CyclesOfFrame(nextEdgeFrame);
}

std::optional<CursorLines> CursorLinesOf(const ShownScreen& screen) {
    const Cursor& cursor = screen.cursor;
    if (!cursor.visible || cursor.row >= kScreenRows || cursor.column >= ColumnsShown(screen)) {
        return std::nullopt;
    }
    const int cardLines = screen.mode == kMonochromeMode ? kMonochromeCardCellLines : kColorCardCellLines;
    if (cursor.startLine >= cardLines || cursor.startLine > cursor.stopLine) return std::nullopt;
    const int stop = std::min<int>(cursor.stopLine, cardLines - 1);
    return CursorLines{cursor.startLine * kCellHeight / cardLines, (stop + 1) * kCellHeight / cardLines - 1};
}

bool SomethingBlinks(const ShownScreen& screen) {
    if (CursorLinesOf(screen)) return true;
    const int columns = ColumnsShown(screen);
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (screen.At(row, column).attribute & kBlinkBit) return true;
        }
    }
    return false;
}

void RenderPixels(const ShownScreen& screen, BlinkPhase phase, Framebuffer& frame) {
    const int columns = ColumnsShown(screen);
    const int dotWidth = DotWidth(screen);
    const int cellPixels = kCellWidth * dotWidth;
    const bool monochrome = screen.mode == kMonochromeMode;
    // Columns past a narrow screen's width show black.
    if (columns * cellPixels < kFrameWidth) {
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = columns * cellPixels; x < kFrameWidth; ++x) frame.Set(x, y, PaletteColor(0));
        }
    }
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Cell cell = screen.At(row, column);
            const Look look = monochrome ? MonochromeLook(cell.attribute) : ColorLook(cell.attribute);
            const bool glyphShown = phase.charactersShown || !(cell.attribute & kBlinkBit);
            DrawCell(frame, column * cellPixels, row * kCellHeight, dotWidth, cell.character, look, glyphShown);
        }
    }
    const std::optional<CursorLines> cursorLines = CursorLinesOf(screen);
    if (!cursorLines || !phase.cursorShown) return;
    const Cell under = screen.At(screen.cursor.row, screen.cursor.column);
    // The cursor takes the foreground colour of its cell.
    const Rgb color = monochrome ? MonochromeLook(under.attribute).foreground : ColorLook(under.attribute).foreground;
    for (int line = cursorLines->first; line <= cursorLines->last; ++line) {
        for (int x = 0; x < cellPixels; ++x) {
            frame.Set(screen.cursor.column * cellPixels + x, screen.cursor.row * kCellHeight + line, color);
        }
    }
}

}  // namespace host
