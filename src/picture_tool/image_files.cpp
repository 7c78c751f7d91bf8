#include "picture_tool/private/image_files.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string_view>

namespace picture_tool {
namespace {

using display::Framebuffer;
using display::kFrameHeight;
using display::kFrameWidth;

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// IHDR's colour types, and the frame's disposal and blending: each frame is drawn
// whole over the one before.
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kIndexedColour = 3;
constexpr uint8_t kDisposeNone = 0;
constexpr uint8_t kBlendSource = 0;
constexpr uint8_t kFilterNone = 0;

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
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

// How the frames' pixels are stored: the palette of their colours, or true colour
// where there are too many.
class PixelFormat {
public:
    explicit PixelFormat(std::span<const Framebuffer* const> frames) {
        for (const Framebuffer* frame : frames) {
            // Runs of one colour are the rule: a pixel like the last is not looked up.
            uint32_t last = PackedRgb(&frame->rgba[0]);
            indexOf_.try_emplace(last, 0);
            for (std::size_t at = 0; at < frame->rgba.size(); at += Framebuffer::kBytesPerPixel) {
                const uint32_t colour = PackedRgb(&frame->rgba[at]);
                if (colour == last) continue;
                last = colour;
                indexOf_.try_emplace(colour, 0);
                if (indexOf_.size() > 256) {
                    indexOf_.clear();
                    return;
                }
            }
        }
        uint8_t next = 0;
        for (auto& [colour, index] : indexOf_) index = next++;
    }

    [[nodiscard]] bool Indexed() const { return !indexOf_.empty(); }
    [[nodiscard]] uint8_t BitDepth() const { return Indexed() && indexOf_.size() <= 16 ? 4 : 8; }

    [[nodiscard]] std::vector<uint8_t> Header() const {
        std::vector<uint8_t> header;
        PutWord(header, kFrameWidth);
        PutWord(header, kFrameHeight);
        header.insert(header.end(), {BitDepth(), Indexed() ? kIndexedColour : kTrueColour, 0, 0, 0});
        return header;
    }

    [[nodiscard]] std::vector<uint8_t> Palette() const {
        std::vector<uint8_t> palette;
        for (const auto& [colour, index] : indexOf_) {
            palette.insert(palette.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                           static_cast<uint8_t>(colour)});
        }
        return palette;
    }

    // The frame's scan lines as PNG filters them (each begun by its filter type,
    // none), deflated.
    [[nodiscard]] std::vector<uint8_t> CompressedLines(const Framebuffer& frame) const {
        const std::size_t lineBytes = Indexed() ? (std::size_t{kFrameWidth} * BitDepth() + 7) / 8 : kFrameWidth * 3u;
        std::vector<uint8_t> lines;
        lines.reserve((1 + lineBytes) * kFrameHeight);
        uint32_t lastColour = PackedRgb(&frame.rgba[0]);
        uint8_t lastIndex = Indexed() ? indexOf_.at(lastColour) : 0;
        const auto indexOf = [&](const uint8_t* pixel) {
            const uint32_t colour = PackedRgb(pixel);
            if (colour != lastColour) {
                lastColour = colour;
                lastIndex = indexOf_.at(colour);
            }
            return lastIndex;
        };
        for (std::size_t at = 0; at < frame.rgba.size(); at += Framebuffer::kBytesPerPixel) {
            const std::size_t x = at / Framebuffer::kBytesPerPixel % kFrameWidth;
            if (x == 0) lines.push_back(kFilterNone);
            const uint8_t* pixel = &frame.rgba[at];
            if (!Indexed()) {
                lines.insert(lines.end(), pixel, pixel + 3);
            } else if (BitDepth() == 8) {
                lines.push_back(indexOf(pixel));
            } else if (x % 2 == 0) {
                lines.push_back(static_cast<uint8_t>(indexOf(pixel) << 4));
            } else {
                lines.back() |= indexOf(pixel);
            }
        }
        uLongf size = compressBound(static_cast<uLong>(lines.size()));
        std::vector<uint8_t> compressed(size);
        if (compress2(compressed.data(), &size, lines.data(), static_cast<uLong>(lines.size()), Z_BEST_SPEED) != Z_OK) {
            throw std::runtime_error("zlib could not compress a frame");
        }
        compressed.resize(size);
        return compressed;
    }

private:
    std::map<uint32_t, uint8_t> indexOf_;
};

// The frame control of frame `frame` of the animation: the whole image, shown for
// its delay.
std::vector<uint8_t> FrameControl(uint32_t sequence, const AnimationFrame& frame) {
    std::vector<uint8_t> control;
    PutWord(control, sequence);
    PutWord(control, kFrameWidth);
    PutWord(control, kFrameHeight);
    PutWord(control, 0);  // x offset
    PutWord(control, 0);  // y offset
    PutHalf(control, frame.delayNumerator);
    PutHalf(control, frame.delayDenominator);
    control.insert(control.end(), {kDisposeNone, kBlendSource});
    return control;
}

// The file of `frames`, animated when `animated`.
std::vector<uint8_t> Encode(std::span<const AnimationFrame> frames, bool animated) {
    std::vector<const Framebuffer*> pixels;
    for (const AnimationFrame& frame : frames) pixels.push_back(frame.pixels);
    const PixelFormat format(pixels);
    std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
    PutChunk(out, "IHDR", format.Header());
    if (animated) {
        std::vector<uint8_t> control;
        PutWord(control, static_cast<uint32_t>(frames.size()));
        PutWord(control, 0);  // plays: 0 is for ever
        PutChunk(out, "acTL", control);
    }
    if (format.Indexed()) PutChunk(out, "PLTE", format.Palette());
    // fcTL and fdAT chunks count in one sequence; the first frame is the image that
    // a viewer without animation shows, in IDAT.
    uint32_t sequence = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (animated) PutChunk(out, "fcTL", FrameControl(sequence++, frames[index]));
        std::vector<uint8_t> data = format.CompressedLines(*frames[index].pixels);
        if (index == 0) {
            PutChunk(out, "IDAT", data);
        } else {
            std::vector<uint8_t> frameData;
            PutWord(frameData, sequence++);
            frameData.insert(frameData.end(), data.begin(), data.end());
            PutChunk(out, "fdAT", frameData);
        }
    }
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Framebuffer& frame) {
    const AnimationFrame still{&frame};
    return Encode(std::span(&still, 1), false);
}

std::vector<uint8_t> EncodeAnimatedPng(std::span<const AnimationFrame> frames) {
    if (frames.empty()) throw std::invalid_argument("an animation needs a frame");
    return Encode(frames, true);
}

}  // namespace picture_tool
