/*
 * Builds PNG files in memory, still or animated. FrameLines::Of gathers the colours of all the
 * frames into one shared palette, or leaves it empty when there are too many, and FrameLines::Line
 * then yields rows of palette indexes or of RGB bytes. The public encoders hand their frames to
 * Encode, which writes the chunks in order and has CompressedLines pull the rows from top to
 * bottom. Whether the palette is empty decides the colour type, the bit depth and the row layout
 * alike, so these must agree.
 */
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
using display::Rgb;

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// IHDR's colour types, and the frame's disposal and blending: each frame is drawn
// whole over the one before.
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kIndexedColour = 3;
constexpr uint8_t kDisposeNone = 0;
constexpr uint8_t kBlendSource = 0;
constexpr uint8_t kFilterNone = 0;
constexpr std::size_t kMaxPaletteColours = 256;
// Scan lines go to zlib in batches of about this many bytes.
constexpr std::size_t kBatchBytes = 256 * 1024;

// Most significant byte first, as PNG stores its integers: 0x01020304 goes out as 01 02 03 04.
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
    // An offset rather than a pointer, because the inserts below may move the buffer.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutWord(out, static_cast<uint32_t>(crc));
}

// Leaves out the fourth byte, so pixels that differ only in alpha count as one colour. Bytes 1, 2,
// 3 give 0x010203.
uint32_t PackedRgb(const uint8_t* pixel) { return uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]; }

uint8_t BitDepth(const ImageLines& image) {
    const std::size_t colours = image.Palette().size();
    // Without a palette this is the depth of each RGB channel. With one it is the size of an
    // index: 16 colours fit in 4 bits, 17 need 8.
    return colours == 0 || colours > 16 ? 8 : 4;
}

std::vector<uint8_t> Header(const ImageLines& image) {
    std::vector<uint8_t> header;
    PutWord(header, static_cast<uint32_t>(image.Width()));
    PutWord(header, static_cast<uint32_t>(image.Height()));
    // The three zeros are the compression, filter and interlace methods: deflate, the standard
    // filter set and no interlacing.
    header.insert(header.end(), {BitDepth(image), image.Palette().empty() ? kTrueColour : kIndexedColour, 0, 0, 0});
    return header;
}

std::vector<uint8_t> PaletteChunk(const ImageLines& image) {
    std::vector<uint8_t> palette;
    for (const Rgb& colour : image.Palette()) palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
    return palette;
}

// The image's scan lines as PNG filters them (each begun by its filter type, none),
// deflated a batch of lines at a time.
std::vector<uint8_t> CompressedLines(ImageLines& image) {
    const auto width = static_cast<std::size_t>(image.Width());
    const bool indexed = !image.Palette().empty();
    const bool packed = BitDepth(image) == 4;
    // Bytes of a row without its filter byte. A width of 5 gives 15 in true colour, 5 with 8-bit
    // indexes and 3 with 4-bit ones, the odd pixel taking a byte of its own.
    const std::size_t lineBytes = !indexed ? width * 3 : packed ? (width + 1) / 2 : width;
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("zlib could not start to compress");
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> batch;
    // A batch is sent on as soon as it reaches kBatchBytes, so it overshoots by less than one row
    // and its filter byte and never has to grow.
    batch.reserve(kBatchBytes + lineBytes + 1);
    // Feeds the batch to zlib, appends what comes out to `compressed` and empties the batch for
    // the next rows. The stream keeps its state between calls, so all batches form one zlib
    // stream.
    const auto deflateBatch = [&](int flush) {
        stream.next_in = batch.data();
        stream.avail_in = static_cast<uInt>(batch.size());
        int result = Z_OK;
        do {
            const std::size_t had = compressed.size();
            // Makes room at the end for this call's output; the part that deflate leaves unused is
            // cut off again below. The output pointer is set anew each time because resizing may
            // move the buffer.
            compressed.resize(had + deflateBound(&stream, stream.avail_in) + 64);
            stream.next_out = compressed.data() + had;
            stream.avail_out = static_cast<uInt>(compressed.size() - had);
            result = deflate(&stream, flush);
            compressed.resize(compressed.size() - stream.avail_out);
        } while (result == Z_OK && (stream.avail_in > 0 || flush == Z_FINISH));
        batch.clear();
        // Z_BUF_ERROR only means that no progress was possible, so it is not a failure.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("zlib could not compress an image");
        }
    };
    for (int y = 0; y < image.Height(); ++y) {
        // The row is copied into the batch before the next call to Line, which may reuse its
        // storage.
        const std::span<const uint8_t> line = image.Line(y);
        batch.push_back(kFilterNone);
        if (!packed) {
            batch.insert(batch.end(), line.begin(), line.end());
        } else {
            for (std::size_t x = 0; x < width; x += 2) {
                // Two pixels share a byte, the left one in the high half: indexes 3 and 10 give
                // 0x3A. An odd width leaves the last low half zero.
                const uint8_t right = x + 1 < width ? line[x + 1] : 0;
                batch.push_back(static_cast<uint8_t>(line[x] << 4 | (right & 0x0F)));
            }
        }
        if (batch.size() >= kBatchBytes) deflateBatch(Z_NO_FLUSH);
    }
    // Needed even when the batch is empty, since it makes zlib write out what it holds and end the
    // stream.
    deflateBatch(Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

// The frame control of frame `frame` of the animation: the whole image, shown for
// its delay.
std::vector<uint8_t> FrameControl(uint32_t sequence, const AnimationFrame& frame) {
    std::vector<uint8_t> control;
    PutWord(control, sequence);
    PutWord(control, static_cast<uint32_t>(frame.image->Width()));
    PutWord(control, static_cast<uint32_t>(frame.image->Height()));
    PutWord(control, 0);  // x offset
    PutWord(control, 0);  // y offset
    PutHalf(control, frame.delayNumerator);
    PutHalf(control, frame.delayDenominator);
    control.insert(control.end(), {kDisposeNone, kBlendSource});
    return control;
}

// The file of `frames`, animated when `animated`.
std::vector<uint8_t> Encode(std::span<const AnimationFrame> frames, bool animated) {
    // Needs at least one frame; both callers see to that.
    ImageLines& first = *frames[0].image;
    for (const AnimationFrame& frame : frames) {
        const std::span<const Rgb> palette = frame.image->Palette();
        // One IHDR and one PLTE serve the whole file, so each frame must match the first in size
        // and in palette, order of colours included.
        if (frame.image->Width() != first.Width() || frame.image->Height() != first.Height() ||
            !std::equal(palette.begin(), palette.end(), first.Palette().begin(), first.Palette().end())) {
            throw std::invalid_argument("an animation's frames differ in size or palette");
        }
    }
    std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
    PutChunk(out, "IHDR", Header(first));
    if (animated) {
        std::vector<uint8_t> control;
        PutWord(control, static_cast<uint32_t>(frames.size()));
        PutWord(control, 0);  // plays: 0 is for ever
        PutChunk(out, "acTL", control);
    }
    // The palette has to come before the image data that refers to it.
    if (!first.Palette().empty()) PutChunk(out, "PLTE", PaletteChunk(first));
    // fcTL and fdAT chunks count in one sequence; the first frame is the image that
    // a viewer without animation shows, in IDAT.
    uint32_t sequence = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        // Three frames number their chunks fcTL 0, IDAT without a number, fcTL 1, fdAT 2, fcTL 3,
        // fdAT 4.
        if (animated) PutChunk(out, "fcTL", FrameControl(sequence++, frames[index]));
        std::vector<uint8_t> data = CompressedLines(*frames[index].image);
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

// Makes one image for each frame, all with the same palette, as Encode demands of an animation. If
// the frames together have more than 256 colours, all of them become true colour, even one that
// has few itself.
std::vector<FrameLines> FrameLines::Of(std::span<const Framebuffer* const> frames) {
    // The colours of every frame, in order of their packed value; runs of one colour
    // are the rule, so a pixel like the last is not looked up.
    std::map<uint32_t, uint8_t> indexOf;
    for (const Framebuffer* frame : frames) {
        uint32_t last = PackedRgb(&frame->rgba[0]);
        // Entered ahead of the loop, which skips pixels equal to `last` and so would miss the
        // first colour. The index 0 is a placeholder until the palette is numbered.
        indexOf.try_emplace(last, 0);
        // Stops at the 257th colour, as no palette can be made from then on.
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
        // The map runs in ascending order, so the numbering depends only on which colours occur,
        // not on where. With at most 256 entries the last index is 255 and fits a byte.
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

// The result views line_, which the next call overwrites, so it must be used before then. The row
// `y` is not checked against the frame's height.
std::span<const uint8_t> FrameLines::Line(int y) {
    line_.clear();
    const uint8_t* pixel = frame_->rgba.data() + static_cast<std::size_t>(y) * display::kFrameWidth *
                                                     Framebuffer::kBytesPerPixel;
    uint32_t lastColour = PackedRgb(pixel);
    uint8_t lastIndex = palette_.empty() ? 0 : indexOf_.at(lastColour);
    for (int x = 0; x < display::kFrameWidth; ++x, pixel += Framebuffer::kBytesPerPixel) {
        if (palette_.empty()) {
            // True colour keeps red, green and blue and drops alpha.
            line_.insert(line_.end(), pixel, pixel + 3);
            continue;
        }
        const uint32_t colour = PackedRgb(pixel);
        if (colour != lastColour) {
            lastColour = colour;
            // Looked up only where the colour changes; `at` throws for a colour that Of did not
            // gather.
            lastIndex = indexOf_.at(colour);
        }
        line_.push_back(lastIndex);
    }
    return line_;
}

std::vector<uint8_t> EncodePng(ImageLines& image) {
    // The delay is left unset because a still file has no frame control to carry it.
    const AnimationFrame still{&image};
    return Encode(std::span(&still, 1), false);
}

std::vector<uint8_t> EncodePng(const Framebuffer& frame) {
    // Of takes a list of frames, so the single one is wrapped; its palette then covers just this
    // picture.
    const Framebuffer* const frames[] = {&frame};
    std::vector<FrameLines> image = FrameLines::Of(frames);
    return EncodePng(image[0]);
}

std::vector<uint8_t> EncodeAnimatedPng(std::span<const AnimationFrame> frames) {
    // Encode reads the first frame unconditionally. A single frame is accepted and still gets the
    // animation chunks.
    if (frames.empty()) throw std::invalid_argument("an animation needs a frame");
    return Encode(frames, true);
}

}  // namespace picture_tool
