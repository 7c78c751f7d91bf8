// The PNG encoder's two layouts against libpng's writer, which made the show's
// screenshots before, on the same frames: a screen of text on a blank field, and a
// picture-like screen of a different character and colours in every cell.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "bench/picture_frame.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"

namespace {

display::Framebuffer Frame(bool picture) {
    display::ShownScreen screen = picture ? bench::PictureFrame() : display::ShownScreen{};
    if (!picture) {
        for (int column = 0; column < 40; ++column) screen.At(3, column) = {static_cast<uint8_t>('A' + column), 0x1F};
    }
    display::Framebuffer frame;
    display::RenderPixels(screen, display::kBlinkShown, display::kVgaFont, frame);
    return frame;
}

void BM_Encoder(benchmark::State& state, display::PngLayout layout) {
    const display::Framebuffer frame = Frame(state.range(0) != 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> file = display::EncodePng(frame, layout);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_Encoder, palette, display::PngLayout::Palette)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Encoder, true_colour, display::PngLayout::TrueColour)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// libpng's simplified writer, 8-bit RGB, as the show's screenshots were written.
void BM_Libpng(benchmark::State& state) {
    const display::Framebuffer frame = Frame(state.range(0) != 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = display::kFrameWidth;
    image.height = display::kFrameHeight;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> encoded(PNG_IMAGE_PNG_SIZE_MAX(image));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> rgb(std::size_t{display::kFrameWidth} * display::kFrameHeight * 3);
        for (std::size_t pixel = 0, at = 0; pixel < frame.rgba.size(); pixel += 4, at += 3) {
            rgb[at] = frame.rgba[pixel];
            rgb[at + 1] = frame.rgba[pixel + 1];
            rgb[at + 2] = frame.rgba[pixel + 2];
        }
        png_alloc_size_t size = encoded.size();
        if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
            state.SkipWithError("libpng could not encode the frame");
        }
        bytes = size;
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Libpng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
