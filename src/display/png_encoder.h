#pragma once

// Images as PNG files, still or animated (APNG), written chunk by chunk and
// deflated with zlib. An image is handed over a line at a time, so that one of a
// whole piece of art, however tall, is never held whole. An image of at most 16
// colours (as the adapter's always are) is stored as 4-bit palette indices, one of
// at most 256 as 8-bit ones, any other as 8-bit RGB.

#include <cstdint>
#include <map>
#include <optional>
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

// Lines [y, y + height) and columns [x, x + width) of another image, which must
// outlive it.
class ImageRegion : public ImageLines {
public:
    ImageRegion(ImageLines& whole, int x, int y, int width, int height)
        : whole_(whole), x_(x), y_(y), width_(width), height_(height) {}

    [[nodiscard]] int Width() const override { return width_; }
    [[nodiscard]] int Height() const override { return height_; }
    [[nodiscard]] std::span<const Rgb> Palette() const override { return whole_.Palette(); }
    [[nodiscard]] std::span<const uint8_t> Line(int y) override {
        const std::size_t pixel = whole_.Palette().empty() ? 3 : 1;
        return whole_.Line(y_ + y).subspan(static_cast<std::size_t>(x_) * pixel,
                                           static_cast<std::size_t>(width_) * pixel);
    }

private:
    ImageLines& whole_;
    int x_;
    int y_;
    int width_;
    int height_;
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

// An animated PNG made a frame at a time, each frame a part of the image drawn over
// the frame before (the first the whole image, which a viewer that knows no
// animation shows), so that an animation of many frames that each change a little
// stays small, and no frame is held once its time is set.
class AnimatedPngWriter {
public:
    // `first` is the whole image and its first frame; the animation plays `plays`
    // times (0: for ever), and then shows its last frame.
    AnimatedPngWriter(ImageLines& first, uint32_t plays);

    // The next frame: `image`, of the first frame's palette, drawn at (x, y) over the
    // frame before, inside the first's bounds. Its pixels are taken now.
    void Add(ImageLines& image, int x, int y);
    // How long the frame added last shows: `numerator` / `denominator` seconds, a
    // numerator of 0 going on to the next at once.
    void Show(uint16_t numerator, uint16_t denominator);
    // The file, once the last frame's time is set.
    [[nodiscard]] std::vector<uint8_t> Finish() &&;

private:
    struct Frame {
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        std::vector<uint8_t> data;
    };

    int width_;
    int height_;
    std::vector<Rgb> palette_;
    std::vector<uint8_t> out_;
    std::size_t controlAt_ = 0;  // where the acTL chunk begins, whose frame count Finish sets
    uint32_t frames_ = 0;
    uint32_t sequence_ = 0;
    std::optional<Frame> pending_;  // added, its time not set yet
};

}  // namespace display
