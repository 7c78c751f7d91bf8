#pragma once

// The adapter's frames as PNG images, still or animated (APNG), written chunk by
// chunk with zlib: libpng has no animated PNG of its own. A frame of at most 16
// colours (as the adapter's always are) is stored as 4-bit palette indices, one of
// at most 256 as 8-bit ones, any other as 8-bit RGB.

#include <cstdint>
#include <span>
#include <vector>

#include "display/pixel_renderer.h"

namespace picture_tool {

// A frame of an animation and how long it shows: `delayNumerator` /
// `delayDenominator` seconds.
struct AnimationFrame {
    const display::Framebuffer* pixels = nullptr;
    uint16_t delayNumerator = 1;
    uint16_t delayDenominator = 1;
};

// `frame` as a 720x400 PNG image.
[[nodiscard]] std::vector<uint8_t> EncodePng(const display::Framebuffer& frame);

// `frames` (at least one) as an animated PNG that plays them in turn for ever. A
// viewer that knows no animation shows the first.
[[nodiscard]] std::vector<uint8_t> EncodeAnimatedPng(std::span<const AnimationFrame> frames);

}  // namespace picture_tool
