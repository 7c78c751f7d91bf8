#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/pixel_renderer.h"

namespace display {

// How a frame is fitted to a window.
enum class FrameShape {
    Monitor,       // the 4:3 shape of the monitor the adapter drove
    SquarePixels,  // the pixels as they are, at a whole scale
};

// Where a frame of `frame`'s size goes in a window of `width` x `height` pixels: the
// largest picture of its shape that fits, in the middle, with black bars on the
// other sides. The monitor shows its pixels `aspect` times as tall as wide (so the
// machine's 720x400 fills 4:3). With square pixels the scale is a whole number, 1 at
// the least.
[[nodiscard]] PixelRect FitFrame(FrameShape shape, PixelRect frame, PixelAspect aspect, int width, int height);

// Scales the frame into a window's pixels, in 0x00RRGGBB words, sharp at any size:
// along each axis a window pixel that falls inside one frame pixel is that pixel, and
// one that falls across the border of two is their blend, by the share of it each
// covers. So a whole scale is nearest-neighbour, and of a fractional one only the
// rest is smooth, one window pixel at each border, however large the window: a
// stroke of the glyphs stays a solid line instead of melting into grey rows. A window
// smaller than the frame blends the two frame pixels nearest each of its pixels.
// Each pixel of the window depends only on its own place, so a changed part of the
// frame can be drawn on its own.
class FrameScaler {
public:
    // For frames of `frame`'s size, drawn at `placement`.
    FrameScaler(PixelRect frame, PixelRect placement);

    [[nodiscard]] PixelRect Placement() const { return placement_; }
    // The size of frame it scales.
    [[nodiscard]] PixelRect Frame() const { return frame_; }

    // Draws every pixel of the window that `changed` (a block of the frame) reaches
    // into `window`, `pitch` words a row (the window's width); returns that block of
    // the window. What falls outside the window is left out. `frame` has the size
    // the scaler was made for.
    PixelRect Draw(const Framebuffer& frame, PixelRect changed, std::span<uint32_t> window, int pitch) const;

private:
    // One window pixel along an axis: the frame pixel it starts from, and the weight
    // (of 256) of the next one.
    struct Tap {
        int first = 0;
        uint32_t weight = 0;
    };
    static std::vector<Tap> Taps(int frameSize, int windowSize);
    // The window pixels along an axis whose taps reach frame pixels first..last.
    static std::pair<int, int> Reach(const std::vector<Tap>& taps, int first, int last);

    PixelRect frame_;
    PixelRect placement_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

}  // namespace display
