#include "display/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "support/png_chunks.h"
#include "support/png_image.h"
#include "support/temp_directory.h"

namespace display {
namespace {

using testing_support::BigHalf;
using testing_support::BigWord;
using testing_support::Chunk;
using testing_support::Chunks;
using testing_support::IndexedPixels;

std::vector<uint8_t> Rgb(const Framebuffer& frame) {
    std::vector<uint8_t> rgb;
    for (std::size_t at = 0; at < frame.rgba.size(); at += 4)
        rgb.insert(rgb.end(), &frame.rgba[at], &frame.rgba[at + 3]);
    return rgb;
}

// A frame of `colours` colours, in stripes across and down so that every one is
// used; `seed` moves the stripes.
Framebuffer Striped(int colours, int seed) {
    Framebuffer frame;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const int colour = (x / 3 + y * 7 + seed) % colours;
            frame.Set(
                x, y,
                {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour * 3), static_cast<uint8_t>(colour / 256)});
        }
    }
    return frame;
}

// The blink's two phases as an animation: two frames of 16/70 s each, the first the
// image a viewer without animation shows, the sequence numbers of the frame
// controls and frame data counting up from 0 without a gap.
TEST(PngEncoderTest, AnAnimationOfTwoFramesDecodesBack) {
    const Framebuffer shown = Striped(16, 0);
    const Framebuffer hidden = Striped(16, 5);
    const Framebuffer* const pixels[] = {&shown, &hidden};
    std::vector<FrameLines> images = FrameLines::Of(pixels);
    const std::array<AnimationFrame, 2> frames = {AnimationFrame{&images[0], 16, 70},
                                                  AnimationFrame{&images[1], 16, 70}};
    const std::vector<Chunk> chunks = Chunks(EncodeAnimatedPng(frames));

    std::vector<std::string> types;
    for (const Chunk& chunk : chunks) types.push_back(chunk.type);
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "acTL", "PLTE", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"}));
    ASSERT_EQ(types.size(), 8u);

    const std::vector<uint8_t>& header = chunks[0].data;
    EXPECT_EQ(BigWord(&header[0]), 720u);
    EXPECT_EQ(BigWord(&header[4]), 400u);
    EXPECT_EQ(header[8], 4) << "16 colours take 4 bits";
    EXPECT_EQ(header[9], 3) << "palette indices";
    EXPECT_EQ(BigWord(&chunks[1].data[0]), 2u) << "frames";
    EXPECT_EQ(BigWord(&chunks[1].data[4]), 0u) << "played for ever";
    EXPECT_EQ(chunks[2].data.size(), 16u * 3);

    std::vector<uint32_t> sequence;
    for (const std::size_t control : {3u, 5u}) {
        const std::vector<uint8_t>& data = chunks[control].data;
        ASSERT_EQ(data.size(), 26u);
        sequence.push_back(BigWord(&data[0]));
        EXPECT_EQ(BigWord(&data[4]), 720u);
        EXPECT_EQ(BigWord(&data[8]), 400u);
        EXPECT_EQ(BigWord(&data[12]), 0u);
        EXPECT_EQ(BigWord(&data[16]), 0u);
        EXPECT_EQ(BigHalf(&data[20]), 16) << "delay numerator";
        EXPECT_EQ(BigHalf(&data[22]), 70) << "delay denominator";
        EXPECT_EQ(data[24], 0) << "dispose: none";
        EXPECT_EQ(data[25], 0) << "blend: source";
    }
    sequence.push_back(BigWord(&chunks[6].data[0]));
    EXPECT_EQ(sequence, (std::vector<uint32_t>{0, 1, 2}));

    const std::vector<uint8_t>& palette = chunks[2].data;
    EXPECT_EQ(IndexedPixels(chunks[4].data, palette, 4), Rgb(shown));
    const std::vector<uint8_t> second(chunks[6].data.begin() + 4, chunks[6].data.end());
    EXPECT_EQ(IndexedPixels(second, palette, 4), Rgb(hidden));
}

// A still image holds what libpng reads as the frame, whatever its colours: few
// as 4-bit indices, up to 256 as 8-bit ones, more as RGB.
TEST(PngEncoderTest, AStillImageIsTheFrameAsLibpngReadsIt) {
    struct Case {
        int colours;
        uint8_t bitDepth;
        uint8_t colourType;
    };
    for (const Case& c : {Case{2, 4, 3}, Case{16, 4, 3}, Case{17, 8, 3}, Case{256, 8, 3}, Case{300, 8, 2}}) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours");
        const Framebuffer frame = Striped(c.colours, 1);
        const std::vector<uint8_t> file = EncodePng(frame, PngLayout::Palette);
        const std::vector<Chunk> chunks = Chunks(file);
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(chunks[0].data[8], c.bitDepth);
        EXPECT_EQ(chunks[0].data[9], c.colourType);
        for (const Chunk& chunk : chunks) EXPECT_NE(chunk.type, "acTL") << "a still image is no animation";

        const testing_support::TempDirectory directory;
        directory.Write("frame.png", std::string(file.begin(), file.end()));
        const std::optional<testing_support::PngImage> image = testing_support::PngImage::Read(
            (directory / "frame.png").string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->rgb, Rgb(frame));
    }
}

// An image of cells of any size, handed over a line at a time: its width and
// height are the cells', its palette the drawing's sixteen colours, and libpng reads
// back each pixel as the colour its number stands for, at widths odd and even.
TEST(PngEncoderTest, AnImageOfCellsOfAnySize) {
    struct Case {
        int columns;
        int rows;
        int cellWidth;
    };
    for (const Case& c : {Case{1, 1, 9}, Case{3, 70, 9}, Case{160, 2, 8}, Case{7, 3, 8}}) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " cells of " +
                     std::to_string(c.cellWidth) + " dots");
        std::vector<display::Cell> cells;
        for (int i = 0; i < c.columns * c.rows; ++i) {
            cells.push_back({static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i * 7 % 128)});
        }
        display::CellDrawing drawing;
        drawing.cellWidth = c.cellWidth;
        display::CellImage expected(cells, c.columns, c.rows, drawing);
        CellImageLines image(display::CellImage(cells, c.columns, c.rows, drawing));
        const std::vector<uint8_t> file = EncodePng(image);
        const testing_support::TempDirectory directory;
        directory.Write("cells.png", std::string(file.begin(), file.end()));
        const std::optional<testing_support::PngImage> decoded = testing_support::PngImage::Read(
            (directory / "cells.png").string());
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, static_cast<uint32_t>(c.columns * c.cellWidth));
        ASSERT_EQ(decoded->height, static_cast<uint32_t>(c.rows * 16));
        std::vector<uint8_t> rgb;
        for (int y = 0; y < expected.Height(); ++y) {
            for (const uint8_t colour : expected.Line(y)) {
                const display::Rgb shade = drawing.colors[colour];
                rgb.insert(rgb.end(), {shade.red, shade.green, shade.blue});
            }
        }
        EXPECT_EQ(decoded->rgb, rgb);
    }
}

// What libpng's own writer makes of `frame` as 8-bit RGB.
std::vector<uint8_t> LibpngFile(const Framebuffer& frame) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    image.format = PNG_FORMAT_RGB;
    const std::vector<uint8_t> rgb = Rgb(frame);
    std::vector<uint8_t> file(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = file.size();
    EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr));
    file.resize(size);
    return file;
}

// The show's screenshots are the files they always were, which libpng's writer
// made: the same bytes for frames of text, of many colours, and of noise, which
// takes every filter and a stream longer than one IDAT chunk.
TEST(PngEncoderTest, TheTrueColourLayoutIsTheFileLibpngWrites) {
    Framebuffer noise;
    uint32_t seed = 1;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            seed = seed * 1103515245 + 12345;
            const auto level = static_cast<uint8_t>(seed >> 16);
            // Noise in bands, smooth ramps between them.
            noise.Set(x, y, y % 40 < 20 ? display::Rgb{level, static_cast<uint8_t>(level / 2), 0}
                                        : display::Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x80});
        }
    }
    ShownScreen text;
    for (int column = 0; column < text.Columns(); ++column) {
        text.At(0, column) = {static_cast<uint8_t>(0xB0 + column % 48), static_cast<uint8_t>(column)};
        text.At(12, column) = {static_cast<uint8_t>('A' + column % 26), 0x1E};
    }
    Framebuffer shown;
    RenderPixels(text, kBlinkShown, kVgaFont, shown);
    const Framebuffer blank = Striped(1, 0);
    const Framebuffer manyColours = Striped(300, 2);
    const std::pair<const char*, const Framebuffer*> frames[] = {
        {"blank", &blank}, {"text", &shown}, {"300 colours", &manyColours}, {"noise", &noise}};
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = EncodePng(*frame, PngLayout::TrueColour);
        EXPECT_TRUE(file == LibpngFile(*frame)) << file.size() << " bytes against " << LibpngFile(*frame).size();
        std::ostringstream written;
        ASSERT_TRUE(WritePng(written, *frame));
        EXPECT_EQ(written.str(), std::string(file.begin(), file.end()));
    }
    EXPECT_GT(Chunks(EncodePng(noise, PngLayout::TrueColour)).size(), 5u) << "IDAT chunks of 8 KiB";
}

TEST(PngEncoderTest, AnAnimationNeedsAFrame) { EXPECT_THROW((void)EncodeAnimatedPng({}), std::invalid_argument); }

}  // namespace
}  // namespace display
