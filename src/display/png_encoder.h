#pragma once

// Images as PNG files, still or animated (APNG), written chunk by chunk and
// deflated with zlib. An image is handed over a line at a time, so that one of a
// whole piece of art, however tall, is never held whole. An image of at most 16
// colours (as the adapter's always are) is stored as 4-bit palette indices, one of
// at most 256 as 8-bit ones, any other as 8-bit RGB.

#include <cstdint>
#include <map>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "display/cell_image.h"
#include "display/pixel_renderer.h"

namespace display {

// An image as the encoder takes it, a line at a time from the top: each pixel a
// number into its palette (of 1 to 256 colours) or, with no palette, three bytes of
// RGB.
class ImageLines {
public:
    virtual ~ImageLines() = default;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    [[nodiscard]] virtual std::span<const Rgb> Palette() const = 0;
    [[nodiscard]] virtual std::span<const uint8_t> Line(int y) = 0;
};

// Frames of one size as images of one palette: the colours the frames use, or RGB
// when they use more than 256.
class FrameLines : public ImageLines {
public:
    // One for each of `frames`, which must outlive them.
    [[nodiscard]] static std::vector<FrameLines> Of(std::span<const Framebuffer* const> frames);
    // `frame` as RGB, whatever its colours.
    [[nodiscard]] static FrameLines TrueColour(const Framebuffer& frame);

    [[nodiscard]] int Width() const override { return frame_->Width(); }
    [[nodiscard]] int Height() const override { return frame_->Height(); }
    [[nodiscard]] std::span<const Rgb> Palette() const override { return palette_; }
    [[nodiscard]] std::span<const uint8_t> Line(int y) override;

private:
    FrameLines(const Framebuffer& frame, std::vector<Rgb> palette)
        : frame_(&frame), palette_(std::move(palette)) {}

    const Framebuffer* frame_;
    std::vector<Rgb> palette_;
    std::map<uint32_t, uint8_t> indexOf_;  // a colour's place in the palette
    std::vector<uint8_t> line_;
};

// A grid of cells drawn by the display floor, in the drawing's sixteen colours.
class CellImageLines : public ImageLines {
public:
    explicit CellImageLines(CellImage image)
        : image_(std::move(image)), palette_(image_.Drawing().colors.begin(), image_.Drawing().colors.end()) {}

    [[nodiscard]] int Width() const override { return image_.Width(); }
    [[nodiscard]] int Height() const override { return image_.Height(); }
    [[nodiscard]] std::span<const Rgb> Palette() const override { return palette_; }
    [[nodiscard]] std::span<const uint8_t> Line(int y) override { return image_.Line(y); }

private:
    CellImage image_;
    std::vector<Rgb> palette_;
};

// A frame of an animation and how long it shows: `delayNumerator` /
// `delayDenominator` seconds.
struct AnimationFrame {
    ImageLines* image = nullptr;
    uint16_t delayNumerator = 1;
    uint16_t delayDenominator = 1;
};

// `image` as a PNG file, its lines unfiltered and deflated fast.
[[nodiscard]] std::vector<uint8_t> EncodePng(ImageLines& image);

// How a frame of the adapter is stored.
enum class PngLayout : uint8_t {
    // In the colours it has, as EncodePng of its FrameLines: the small and quick form.
    Palette,
    // 8-bit RGB with an sRGB chunk, each line filtered by whichever of PNG's five
    // filters leaves the least sum of its bytes taken as signed, deflated at zlib's
    // default level for filtered data, in IDAT chunks of 8 KiB: the form of the
    // show's screenshots, which stay the same files from one version to the next.
    TrueColour,
};

// The adapter's frame as a 720x400 PNG file.
[[nodiscard]] std::vector<uint8_t> EncodePng(const Framebuffer& frame, PngLayout layout);

// The show's screenshot: `frame` in the true-colour layout, written to `out`.
// Returns false when the stream failed.
[[nodiscard]] bool WritePng(std::ostream& out, const Framebuffer& frame);

// `frames` (at least one, all of one size and palette) as an animated PNG that
// plays them in turn for ever. A viewer that knows no animation shows the first.
[[nodiscard]] std::vector<uint8_t> EncodeAnimatedPng(std::span<const AnimationFrame> frames);

}  // namespace display
