// How many bytes, and how much time, the terminal renderer spends on a whole
// picture and on the single cell that an echoed key changes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/picture_frame.h"
#include "ansi/terminal_renderer.h"

namespace {

// The bytes of the measured frames only, leaving out `unmeasuredBytes` of set-up.
void SetBytesPerFrame(benchmark::State& state, const ansi::TerminalRenderer& renderer,
                      uint64_t unmeasuredBytes = 0) {
    state.counters["bytes_per_frame"] = static_cast<double>(renderer.BytesWritten() - unmeasuredBytes) /
                                        static_cast<double>(state.iterations());
}

void BM_WholePicture(benchmark::State& state) {
    const auto depth = static_cast<ansi::ColorDepth>(state.range(0));
    ansi::TerminalRenderer renderer({.colorDepth = depth});
    const display::ShownScreen picture = bench::PictureFrame();
    for (auto _ : state) {
        renderer.ForceFullRedraw();
        std::string out = renderer.Render(picture);
        benchmark::DoNotOptimize(out);
    }
    SetBytesPerFrame(state, renderer);
}
BENCHMARK(BM_WholePicture)
    ->ArgName("depth")
    ->Arg(static_cast<int>(ansi::ColorDepth::TrueColor))
    ->Arg(static_cast<int>(ansi::ColorDepth::Palette256))
    ->Arg(static_cast<int>(ansi::ColorDepth::Monochrome));

// Typing along the prompt row of a picture with the cursor shown: each frame
// has one more character on row 24 and the cursor one column on. Before the
// row is full it is blanked again, outside the measurement.
void BM_EchoedCharacter(benchmark::State& state) {
    ansi::TerminalRenderer renderer({.colorDepth = ansi::ColorDepth::TrueColor});
    display::ShownScreen frame = bench::PictureFrame();
    constexpr int kPromptRow = 23;
    constexpr int kFirstColumn = 15;
    uint64_t unmeasuredBytes = 0;
    const auto startLine = [&] {
        for (int column = 0; column < frame.Columns(); ++column) {
            frame.At(kPromptRow, column) = {' ', 0x07};
        }
        frame.cursor = {kPromptRow, kFirstColumn, true, 6, 7};
        unmeasuredBytes += renderer.Render(frame).size();
    };
    startLine();
    for (auto _ : state) {
        if (frame.cursor.column == frame.Columns() - 1) {
            state.PauseTiming();
            startLine();
            state.ResumeTiming();
        }
        frame.At(kPromptRow, frame.cursor.column) = {'7', 0x07};
        ++frame.cursor.column;
        std::string out = renderer.Render(frame);
        benchmark::DoNotOptimize(out);
    }
    SetBytesPerFrame(state, renderer, unmeasuredBytes);
}
BENCHMARK(BM_EchoedCharacter);

// One cell away from the hidden cursor changes in every frame: one position
// and one glyph.
void BM_OneChangedCell(benchmark::State& state) {
    ansi::TerminalRenderer renderer({.colorDepth = ansi::ColorDepth::TrueColor});
    display::ShownScreen frame = bench::PictureFrame();
    const uint64_t unmeasuredBytes = renderer.Render(frame).size();
    display::Cell& cell = frame.At(12, 40);
    for (auto _ : state) {
        cell.character = cell.character == 'A' ? 'B' : 'A';
        std::string out = renderer.Render(frame);
        benchmark::DoNotOptimize(out);
    }
    SetBytesPerFrame(state, renderer, unmeasuredBytes);
}
BENCHMARK(BM_OneChangedCell);

}  // namespace

BENCHMARK_MAIN();
