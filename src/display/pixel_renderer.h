#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/attribute_look.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/shown_screen.h"
#include "platform/text_modes.h"

namespace display {

// The picture a VGA-class adapter scans out in its text modes: 9x16 character
// cells, 720x400 pixels in every text mode of the machine; a 40-column mode is
// drawn at 360x400 and doubled across. A screen of another size makes a frame of
// its own size, a cell to every 9x16 pixels.
inline constexpr int kCellHeight = 16;
inline constexpr int kFrameWidth = platform::kMaxTextColumns * kCellWidth;
inline constexpr int kFrameHeight = platform::kTextRows * kCellHeight;
static_assert(kFrameWidth == 720 && kFrameHeight == 400, "the adapter's 720x400 text frame");

// One frame as RGBA bytes, rows from the top, four bytes a pixel (alpha always
// 255): the layout an image file, a window's texture and a web page's canvas take.
// A new frame is the machine's 720x400, black.
class Framebuffer {
public:
    static constexpr std::size_t kBytesPerPixel = 4;

    Framebuffer() : Framebuffer(kFrameWidth, kFrameHeight) {}
    Framebuffer(int width, int height) { Resize(width, height); }

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // Another size, every pixel black; the same size keeps the pixels.
    void Resize(int width, int height);

    [[nodiscard]] Rgb At(int x, int y) const {
        const uint8_t* pixel = &rgba[Offset(x, y)];
        return {pixel[0], pixel[1], pixel[2]};
    }
    void Set(int x, int y, Rgb color) {
        uint8_t* pixel = &rgba[Offset(x, y)];
        pixel[0] = color.red;
        pixel[1] = color.green;
        pixel[2] = color.blue;
        pixel[3] = 0xFF;
    }

    // The first byte of pixel (x, y); the row's pixels follow it.
    [[nodiscard]] uint8_t* PixelAt(int x, int y) { return &rgba[Offset(x, y)]; }
    [[nodiscard]] const uint8_t* PixelAt(int x, int y) const { return &rgba[Offset(x, y)]; }

    friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

    std::vector<uint8_t> rgba;

private:
    [[nodiscard]] std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
               kBytesPerPixel;
    }

    int width_ = 0;
    int height_ = 0;
};

// Which half of its blink each blinking thing is in. The adapter counts frames at
// 70 Hz: blinking characters show for 16 frames and hide for 16; the cursor blinks
// twice as fast.
struct BlinkPhase {
    bool charactersShown = true;
    bool cursorShown = true;

    friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The frames of a blink's half: the cursor's, and twice that for characters.
inline constexpr uint64_t kCursorBlinkFrames = 8;
inline constexpr uint64_t kCharacterBlinkFrames = 2 * kCursorBlinkFrames;
inline constexpr uint64_t kFramesPerSecond = 70;

// Both halves shown: the look of a still picture.
inline constexpr BlinkPhase kBlinkShown{};

// The phase at `cycles` of the timer's input clock since power-on.
[[nodiscard]] BlinkPhase BlinkPhaseAt(uint64_t cycles);

// The first time after `cycles` at which some blink changes half.
[[nodiscard]] uint64_t NextBlinkEdge(uint64_t cycles);

// True when the screen looks different in some blink phase: a cell whose look
// blinks, or a cursor the adapter shows.
[[nodiscard]] bool SomethingBlinks(const ShownScreen& screen);

// The dots of line `line` of `cell` in `look` (its attribute's), in `phase` of the
// blink, drawn in `font` (of 512 glyphs, the second 256 where bit 3 of the
// attribute is set; none past the glyphs' lines): bit 8 the leftmost of the cell's
// nine, bit 0 the ninth column, which repeats the eighth for the line-drawing
// characters C0h-DFh and is background for any other. An 8-dot cell is bits 8-1.
[[nodiscard]] unsigned CellLineDots(const Font& font, Cell cell, const AttributeLook& look, BlinkPhase phase,
                                    int line);

// How a grid of cells is drawn into an image of its own: the adapter's looks in
// text mode `mode`, bit 7 doing what `bit7` says, the glyphs of `font`, cells of 9
// dots across (the VGA's) or 8, and the colours the numbers 0-15 stand for.
struct CellDrawing {
    uint8_t mode = 3;
    platform::AttributeBit7 bit7 = platform::AttributeBit7::Blink;
    const Font* font = &kVgaFont;
    int cellWidth = kCellWidth;  // 8 or 9
    // The monitor's shape: the 400 lines of the text screen fill the height of a
    // 4:3 picture, so its pixels are taller than wide (1.35 times at 9 dots, 1.2 at
    // 8); without it pixels are square.
    bool legacyAspect = false;
    std::array<Rgb, 16> colors = StandardColors();
};

// How `screen` draws its cells, in the glyphs of `font`.
[[nodiscard]] CellDrawing DrawingOf(const ShownScreen& screen, const Font& font);

// A block of a frame's pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The frame that shows `screen`: its columns of 9 or 8 dots (each doubled across in
// the machine's 40-column modes), its rows of 16 lines.
[[nodiscard]] PixelRect FrameOf(const ShownScreen& screen);

// Draws `screen` as the adapter shows it in `phase`, with the glyphs of `font`
// (the adapter's own are kVgaFont), into a frame of its size (FrameOf).
void RenderPixels(const ShownScreen& screen, BlinkPhase phase, const Font& font, Framebuffer& frame);

// How many times taller than wide the 4:3 monitor shows a text frame's pixels, as a
// fraction: its 400 lines fill the height of the picture its 720 columns (9-dot
// cells) or 640 (8-dot) would make at 4:3.
struct PixelAspect {
    int tall = 1;
    int wide = 1;

    friend bool operator==(const PixelAspect&, const PixelAspect&) = default;
};
[[nodiscard]] PixelAspect MonitorPixelAspect(int cellWidth);

// The machine's frame in its text modes.
inline constexpr PixelRect kMachineFrame{0, 0, kFrameWidth, kFrameHeight};

// Every pixel of `frame`.
[[nodiscard]] inline PixelRect WholeFrame(const Framebuffer& frame) { return {0, 0, frame.Width(), frame.Height()}; }

// Draws only the cells of `cells`, leaving the rest of the frame, which is of the
// screen's size, as it was.
void RenderPixels(const ShownScreen& screen, BlinkPhase phase, const Font& font, Framebuffer& frame, CellRect cells);

// The pixels that the cells of `cells` take on `screen` (doubled across in 40 columns).
[[nodiscard]] PixelRect PixelsOf(const ShownScreen& screen, CellRect cells);

}  // namespace display
