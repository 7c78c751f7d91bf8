#include "display/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>

namespace display {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// IHDR's colour types; sRGB's rendering intent; the frame's disposal and blending
// in an animation: each frame is drawn whole over the one before.
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kIndexedColour = 3;
constexpr uint8_t kPerceptualIntent = 0;
constexpr uint8_t kDisposeNone = 0;
constexpr uint8_t kBlendSource = 0;
constexpr std::size_t kMaxPaletteColours = 256;
// Scan lines go to zlib in batches of about this many bytes.
constexpr std::size_t kBatchBytes = 256 * 1024;
// The true-colour layout's IDAT chunks hold this much of the stream each.
constexpr std::size_t kTrueColourChunkBytes = 8192;

// PNG's line filters, in the order in which a tie keeps the first.
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterSub = 1;
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kFilterAverage = 3;
constexpr uint8_t kFilterPaeth = 4;

// How an image's scan lines are filtered and deflated.
struct Compression {
    bool adaptiveFilters = false;  // each line by the filter that weighs least, else none
    int level = Z_BEST_SPEED;
    int strategy = Z_DEFAULT_STRATEGY;
};
constexpr Compression kFast{};
constexpr Compression kTrueColourLayout{true, Z_DEFAULT_COMPRESSION, Z_FILTERED};

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void SetWord(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    for (std::size_t byte = 0; byte < 4; ++byte) out[at + byte] = static_cast<uint8_t>(value >> (24 - 8 * byte));
}
void PutHalf(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A chunk: its data's length, its type, the data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
    PutWord(out, static_cast<uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutWord(out, static_cast<uint32_t>(crc));
}

uint32_t PackedRgb(const uint8_t* pixel) { return uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]; }

uint8_t BitDepth(const ImageLines& image) {
    const std::size_t colours = image.Palette().size();
    return colours == 0 || colours > 16 ? 8 : 4;
}

std::vector<uint8_t> Header(const ImageLines& image) {
    std::vector<uint8_t> header;
    PutWord(header, static_cast<uint32_t>(image.Width()));
    PutWord(header, static_cast<uint32_t>(image.Height()));
    header.insert(header.end(), {BitDepth(image), image.Palette().empty() ? kTrueColour : kIndexedColour, 0, 0, 0});
    return header;
}

std::vector<uint8_t> PaletteChunk(const ImageLines& image) {
    std::vector<uint8_t> palette;
    for (const Rgb& colour : image.Palette()) palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
    return palette;
}

// The Paeth filter's guess: whichever of left, above and above-left is nearest to
// left + above - above-left, in that order on a tie.
int PaethPredictor(int left, int above, int aboveLeft) {
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return left;
    return toAbove <= toAboveLeft ? above : aboveLeft;
}

// What a filtered byte weighs in the choice of its line's filter: its size, taken
// as signed. The line of least weight is likeliest to deflate well.
uint32_t Weight(uint8_t byte) { return byte < 128 ? byte : 256u - byte; }

// `line` below `above` filtered into `out` by the filter whose guess at a byte is
// `predict(left, above, aboveLeft)`, the filters looking `pixelBytes` back for the
// byte on the left (0 left of the first). Returns the line's weight, or a weight of
// at least `enough` as soon as it has come to that much.
template <typename Predict>
uint32_t FilterLine(std::span<const uint8_t> line, std::span<const uint8_t> above, std::size_t pixelBytes,
                    uint32_t enough, std::vector<uint8_t>& out, Predict predict) {
    out.resize(line.size());
    uint32_t weight = 0;
    const std::size_t firstPixel = std::min(pixelBytes, line.size());
    for (std::size_t x = 0; x < firstPixel; ++x) {
        out[x] = static_cast<uint8_t>(line[x] - predict(0, above[x], 0));
        weight += Weight(out[x]);
    }
    // The weight is looked at a run of bytes at a time: the choice is the same.
    constexpr std::size_t kRun = 64;
    for (std::size_t run = firstPixel; run < line.size() && weight < enough; run += kRun) {
        const std::size_t end = std::min(run + kRun, line.size());
        for (std::size_t x = run; x < end; ++x) {
            out[x] = static_cast<uint8_t>(line[x] - predict(line[x - pixelBytes], above[x], above[x - pixelBytes]));
            weight += Weight(out[x]);
        }
    }
    return weight;
}

// A line filtered by the one of PNG's five filters that leaves it the least weight.
class AdaptiveFilter {
public:
    // Filters `line` below `above`; returns the filter's type.
    uint8_t Filter(std::span<const uint8_t> line, std::span<const uint8_t> above, std::size_t pixelBytes) {
        uint8_t chosen = kFilterNone;
        uint32_t least = UINT32_MAX;
        const auto tryFilter = [&](uint8_t filter, auto predict) {
            const uint32_t weight = FilterLine(line, above, pixelBytes, least, trial_, predict);
            if (weight < least) {
                least = weight;
                chosen = filter;
                std::swap(best_, trial_);
            }
        };
        tryFilter(kFilterNone, [](int, int, int) { return 0; });
        tryFilter(kFilterSub, [](int left, int, int) { return left; });
        tryFilter(kFilterUp, [](int, int up, int) { return up; });
        tryFilter(kFilterAverage, [](int left, int up, int) { return (left + up) / 2; });
        tryFilter(kFilterPaeth, PaethPredictor);
        return chosen;
    }

    // The line as the chosen filter left it.
    [[nodiscard]] const std::vector<uint8_t>& Filtered() const { return best_; }

private:
    std::vector<uint8_t> best_, trial_;
};

// The image's scan lines as PNG filters them, each begun by its filter type,
// deflated a batch of lines at a time.
std::vector<uint8_t> CompressedLines(ImageLines& image, const Compression& compression) {
    const auto width = static_cast<std::size_t>(image.Width());
    const bool indexed = !image.Palette().empty();
    const bool packed = BitDepth(image) == 4;
    const std::size_t lineBytes = !indexed ? width * 3 : packed ? (width + 1) / 2 : width;
    // The filters look left a pixel, or a byte where pixels are smaller.
    const std::size_t pixelBytes = indexed ? 1 : 3;
    z_stream stream{};
    constexpr int kWindowBits = 15;
    constexpr int kMemoryLevel = 8;
    if (deflateInit2(&stream, compression.level, Z_DEFLATED, kWindowBits, kMemoryLevel, compression.strategy) !=
        Z_OK) {
        throw std::runtime_error("zlib could not start to compress");
    }
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> batch;
    batch.reserve(kBatchBytes + lineBytes + 1);
    const auto deflateBatch = [&](int flush) {
        stream.next_in = batch.data();
        stream.avail_in = static_cast<uInt>(batch.size());
        int result = Z_OK;
        do {
            const std::size_t had = compressed.size();
            compressed.resize(had + deflateBound(&stream, stream.avail_in) + 64);
            stream.next_out = compressed.data() + had;
            stream.avail_out = static_cast<uInt>(compressed.size() - had);
            result = deflate(&stream, flush);
            compressed.resize(compressed.size() - stream.avail_out);
        } while (result == Z_OK && (stream.avail_in > 0 || flush == Z_FINISH));
        batch.clear();
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("zlib could not compress an image");
        }
    };
    // The line's bytes as stored, the line above them (zeros above the first), and
    // the line filtered.
    std::vector<uint8_t> stored, above(lineBytes);
    AdaptiveFilter filter;
    for (int y = 0; y < image.Height(); ++y) {
        const std::span<const uint8_t> line = image.Line(y);
        stored.clear();
        if (!packed) {
            stored.insert(stored.end(), line.begin(), line.end());
        } else {
            for (std::size_t x = 0; x < width; x += 2) {
                const uint8_t right = x + 1 < width ? line[x + 1] : 0;
                stored.push_back(static_cast<uint8_t>(line[x] << 4 | (right & 0x0F)));
            }
        }
        if (compression.adaptiveFilters) {
            batch.push_back(filter.Filter(stored, above, pixelBytes));
            batch.insert(batch.end(), filter.Filtered().begin(), filter.Filtered().end());
            std::swap(above, stored);
        } else {
            batch.push_back(kFilterNone);
            batch.insert(batch.end(), stored.begin(), stored.end());
        }
        if (batch.size() >= kBatchBytes) deflateBatch(Z_NO_FLUSH);
    }
    deflateBatch(Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

// A still image: the file of `image`.
std::vector<uint8_t> EncodeStill(ImageLines& image) {
    std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
    PutChunk(out, "IHDR", Header(image));
    if (!image.Palette().empty()) PutChunk(out, "PLTE", PaletteChunk(image));
    PutChunk(out, "IDAT", CompressedLines(image, kFast));
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<FrameLines> FrameLines::Of(std::span<const Framebuffer* const> frames) {
    // The colours of every frame, in order of their packed value; runs of one colour
    // are the rule, so a pixel like the last is not looked up.
    std::map<uint32_t, uint8_t> indexOf;
    for (const Framebuffer* frame : frames) {
        uint32_t last = PackedRgb(&frame->rgba[0]);
        indexOf.try_emplace(last, 0);
        for (std::size_t at = 0; at < frame->rgba.size() && indexOf.size() <= kMaxPaletteColours;
             at += Framebuffer::kBytesPerPixel) {
            const uint32_t colour = PackedRgb(&frame->rgba[at]);
            if (colour == last) continue;
            last = colour;
            indexOf.try_emplace(colour, 0);
        }
    }
    std::vector<Rgb> palette;
    if (indexOf.size() <= kMaxPaletteColours) {
        for (auto& [colour, index] : indexOf) {
            index = static_cast<uint8_t>(palette.size());
            palette.push_back(
                {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)});
        }
    }
    std::vector<FrameLines> images;
    for (const Framebuffer* frame : frames) {
        FrameLines image(*frame, palette);
        image.indexOf_ = palette.empty() ? std::map<uint32_t, uint8_t>{} : indexOf;
        images.push_back(std::move(image));
    }
    return images;
}

std::span<const uint8_t> FrameLines::Line(int y) {
    line_.clear();
    const uint8_t* pixel = frame_->PixelAt(0, y);
    uint32_t lastColour = PackedRgb(pixel);
    uint8_t lastIndex = palette_.empty() ? 0 : indexOf_.at(lastColour);
    if (palette_.empty()) {
        line_.resize(static_cast<std::size_t>(Width()) * 3);
        for (std::size_t at = 0; at < line_.size(); at += 3, pixel += Framebuffer::kBytesPerPixel) {
            std::copy(pixel, pixel + 3, &line_[at]);
        }
        return line_;
    }
    for (int x = 0; x < Width(); ++x, pixel += Framebuffer::kBytesPerPixel) {
        const uint32_t colour = PackedRgb(pixel);
        if (colour != lastColour) {
            lastColour = colour;
            lastIndex = indexOf_.at(colour);
        }
        line_.push_back(lastIndex);
    }
    return line_;
}

std::vector<uint8_t> EncodePng(ImageLines& image) { return EncodeStill(image); }

FrameLines FrameLines::TrueColour(const Framebuffer& frame) { return FrameLines(frame, {}); }

std::vector<uint8_t> EncodePng(const Framebuffer& frame, PngLayout layout) {
    if (layout == PngLayout::Palette) {
        const Framebuffer* const frames[] = {&frame};
        std::vector<FrameLines> image = FrameLines::Of(frames);
        return EncodePng(image[0]);
    }
    FrameLines image = FrameLines::TrueColour(frame);
    std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
    PutChunk(out, "IHDR", Header(image));
    PutChunk(out, "sRGB", std::array{kPerceptualIntent});
    const std::vector<uint8_t> data = CompressedLines(image, kTrueColourLayout);
    for (std::size_t at = 0; at < data.size(); at += kTrueColourChunkBytes) {
        PutChunk(out, "IDAT", std::span(data).subspan(at, std::min(kTrueColourChunkBytes, data.size() - at)));
    }
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(std::ostream& out, const Framebuffer& frame) {
    const std::vector<uint8_t> file = EncodePng(frame, PngLayout::TrueColour);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.flush();
    return static_cast<bool>(out);
}

std::vector<uint8_t> EncodeAnimatedPng(std::span<const AnimationFrame> frames) {
    if (frames.empty()) throw std::invalid_argument("an animation needs a frame");
    ImageLines& first = *frames[0].image;
    AnimatedPngWriter writer(first, 0);
    for (std::size_t index = 0; index < frames.size(); ++index) {
        ImageLines& image = *frames[index].image;
        if (image.Width() != first.Width() || image.Height() != first.Height()) {
            throw std::invalid_argument("an animation's frames differ in size");
        }
        if (index > 0) writer.Add(image, 0, 0);
        writer.Show(frames[index].delayNumerator, frames[index].delayDenominator);
    }
    return std::move(writer).Finish();
}

AnimatedPngWriter::AnimatedPngWriter(ImageLines& first, uint32_t plays)
    : width_(first.Width()), height_(first.Height()), palette_(first.Palette().begin(), first.Palette().end()),
      out_(kSignature.begin(), kSignature.end()) {
    PutChunk(out_, "IHDR", Header(first));
    controlAt_ = out_.size();
    std::vector<uint8_t> control;
    PutWord(control, 0);  // the frames, which Finish counts
    PutWord(control, plays);
    PutChunk(out_, "acTL", control);
    if (!palette_.empty()) PutChunk(out_, "PLTE", PaletteChunk(first));
    Add(first, 0, 0);
}

void AnimatedPngWriter::Add(ImageLines& image, int x, int y) {
    if (pending_) throw std::logic_error("a frame was added before the one before had its time");
    const std::span<const Rgb> palette = image.Palette();
    if (!std::equal(palette.begin(), palette.end(), palette_.begin(), palette_.end())) {
        throw std::invalid_argument("an animation's frames differ in palette");
    }
    if (x < 0 || y < 0 || image.Width() < 1 || image.Height() < 1 || x + image.Width() > width_ ||
        y + image.Height() > height_) {
        throw std::invalid_argument("a frame of an animation goes outside its image");
    }
    pending_ = Frame{image.Width(), image.Height(), x, y, CompressedLines(image, kFast)};
}

void AnimatedPngWriter::Show(uint16_t numerator, uint16_t denominator) {
    if (!pending_) throw std::logic_error("no frame is waiting for its time");
    // The frame's control: its place and time, drawn over the frame before as it is.
    std::vector<uint8_t> control;
    PutWord(control, sequence_++);
    PutWord(control, static_cast<uint32_t>(pending_->width));
    PutWord(control, static_cast<uint32_t>(pending_->height));
    PutWord(control, static_cast<uint32_t>(pending_->x));
    PutWord(control, static_cast<uint32_t>(pending_->y));
    PutHalf(control, numerator);
    PutHalf(control, denominator);
    control.insert(control.end(), {kDisposeNone, kBlendSource});
    PutChunk(out_, "fcTL", control);
    // fcTL and fdAT chunks count in one sequence; the first frame's data is IDAT.
    if (frames_ == 0) {
        PutChunk(out_, "IDAT", pending_->data);
    } else {
        std::vector<uint8_t> frameData;
        PutWord(frameData, sequence_++);
        frameData.insert(frameData.end(), pending_->data.begin(), pending_->data.end());
        PutChunk(out_, "fdAT", frameData);
    }
    ++frames_;
    pending_.reset();
}

std::vector<uint8_t> AnimatedPngWriter::Finish() && {
    if (pending_) throw std::logic_error("the last frame has no time");
    // acTL's data, after its length and type: the count of frames, then its CRC anew.
    const std::size_t data = controlAt_ + 8;
    SetWord(out_, data, frames_);
    SetWord(out_, data + 8, static_cast<uint32_t>(crc32(0, out_.data() + controlAt_ + 4, 4 + 8)));
    PutChunk(out_, "IEND", {});
    return std::move(out_);
}

}  // namespace display
