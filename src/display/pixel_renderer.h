#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/attribute_look.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/shown_screen.h"

namespace display {

// The picture a VGA-class adapter scans out in its text modes: 9x16 character
// cells, 720x400 pixels in every text mode; a 40-column mode is drawn at
// 360x400 and doubled across.
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kFrameWidth = kMaxColumns * kCellWidth;
inline constexpr int kFrameHeight = kScreenRows * kCellHeight;
static_assert(kFrameWidth == 720 && kFrameHeight == 400, "the adapter's 720x400 text frame");

// One frame as RGBA bytes, rows from the top, four bytes a pixel (alpha always
// 255): the layout an image file, a window's texture and a web page's canvas take.
struct Framebuffer {
    static constexpr std::size_t kBytesPerPixel = 4;

    std::vector<uint8_t> rgba = std::vector<uint8_t>(std::size_t{kFrameWidth} * kFrameHeight * kBytesPerPixel);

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

    friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

private:
    static std::size_t Offset(int x, int y) {
        return (static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)) * kBytesPerPixel;
    }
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

// The dots of line `line` (0-15) of a cell showing character `code` in `look`, in
// `phase` of the blink: bit 8 the leftmost of the cell's nine, bit 0 the ninth
// column, which repeats the eighth for the line-drawing characters C0h-DFh and is
// background for any other. An 8-dot cell is bits 8-1.
[[nodiscard]] unsigned CellLineDots(const Font& font, uint8_t code, const AttributeLook& look, BlinkPhase phase,
                                    int line);

// Draws `screen` as the adapter shows it in `phase`, with the glyphs of `font`
// (the adapter's own are kVgaFont).
void RenderPixels(const ShownScreen& screen, BlinkPhase phase, const Font& font, Framebuffer& frame);

// A block of a frame's pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline constexpr PixelRect kWholeFrame{0, 0, kFrameWidth, kFrameHeight};

// Draws only the cells of `cells`, leaving the rest of the frame as it was.
void RenderPixels(const ShownScreen& screen, BlinkPhase phase, const Font& font, Framebuffer& frame, CellRect cells);

// The pixels that the cells of `cells` take on `screen` (doubled across in 40 columns).
[[nodiscard]] PixelRect PixelsOf(const ShownScreen& screen, CellRect cells);

}  // namespace display
