#pragma once

// Images as PNG files, still or animated (APNG), written chunk by chunk with zlib:
// libpng has no animated PNG of its own. An image is handed over a line at a time,
// so that one of a whole piece of art, however tall, is never held whole. An image
// of at most 16 colours (as the adapter's always are) is stored as 4-bit palette
// indices, one of at most 256 as 8-bit ones, any other as 8-bit RGB.

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "display/cell_image.h"
#include "display/pixel_renderer.h"

namespace picture_tool {

// An image as the encoder takes it, a line at a time from the top: each pixel a
// number into its palette (of 1 to 256 colours) or, with no palette, three bytes of
// RGB.
class ImageLines {
public:
    virtual ~ImageLines() = default;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    [[nodiscard]] virtual std::span<const display::Rgb> Palette() const = 0;
    [[nodiscard]] virtual std::span<const uint8_t> Line(int y) = 0;
};

// The adapter's frames of 720x400 as images of one palette: the colours the frames
// use, or RGB when they use more than 256.
class FrameLines : public ImageLines {
public:
    // One for each of `frames`, which must outlive them.
    [[nodiscard]] static std::vector<FrameLines> Of(std::span<const display::Framebuffer* const> frames);

    [[nodiscard]] int Width() const override { return display::kFrameWidth; }
    [[nodiscard]] int Height() const override { return display::kFrameHeight; }
    [[nodiscard]] std::span<const display::Rgb> Palette() const override { return palette_; }
    [[nodiscard]] std::span<const uint8_t> Line(int y) override;

private:
    FrameLines(const display::Framebuffer& frame, std::vector<display::Rgb> palette)
        : frame_(&frame), palette_(std::move(palette)) {}

    const display::Framebuffer* frame_;
    std::vector<display::Rgb> palette_;
    std::map<uint32_t, uint8_t> indexOf_;  // a colour's place in the palette
    std::vector<uint8_t> line_;
};

// A grid of cells drawn by the display floor, in the drawing's sixteen colours.
class CellImageLines : public ImageLines {
public:
    explicit CellImageLines(display::CellImage image)
        : image_(std::move(image)), palette_(image_.Drawing().colors.begin(), image_.Drawing().colors.end()) {}

    [[nodiscard]] int Width() const override { return image_.Width(); }
    [[nodiscard]] int Height() const override { return image_.Height(); }
    [[nodiscard]] std::span<const display::Rgb> Palette() const override { return palette_; }
    [[nodiscard]] std::span<const uint8_t> Line(int y) override { return image_.Line(y); }

private:
    display::CellImage image_;
    std::vector<display::Rgb> palette_;
};

// A frame of an animation and how long it shows: `delayNumerator` /
// `delayDenominator` seconds.
struct AnimationFrame {
    ImageLines* image = nullptr;
    uint16_t delayNumerator = 1;
    uint16_t delayDenominator = 1;
};

// `image` as a PNG file.
[[nodiscard]] std::vector<uint8_t> EncodePng(ImageLines& image);

// The adapter's frame as a 720x400 PNG file.
[[nodiscard]] std::vector<uint8_t> EncodePng(const display::Framebuffer& frame);

// `frames` (at least one, all of one size and palette) as an animated PNG that
// plays them in turn for ever. A viewer that knows no animation shows the first.
[[nodiscard]] std::vector<uint8_t> EncodeAnimatedPng(std::span<const AnimationFrame> frames);

}  // namespace picture_tool
