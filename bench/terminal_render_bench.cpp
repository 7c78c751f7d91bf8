// How many bytes, and how much time, the terminal renderer spends on a whole
// picture, on the single cell that an echoed key changes, and on the viewer's
// screen scrolled by one row.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/picture_frame.h"
#include "ansi/terminal_renderer.h"
#include "platform/pc_keys.h"
#include "viewer/pack.h"
#include "viewer/viewer.h"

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

// A piece of ANSI art as such pieces are drawn: rows of shaded blocks and text in
// runs of a colour, 200 rows tall.
std::vector<uint8_t> ShadedAnsi() {
    std::string text;
    const char* const kShades[] = {"\xB0", "\xB1", "\xB2", "\xDB", "\xDC", "\xDF", " ", "a"};
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 80; column += 5) {
            const int run = row + column / 5;
            text += "\x1b[" + std::to_string(30 + run * 3 % 8) + ";" + std::to_string(40 + run * 5 % 8) + "m";
            for (int cell = 0; cell < 5; ++cell) text += kShades[(row * 7 + column + cell) % 8];
        }
        text += "\x1b[0m\r\n";
    }
    return {text.begin(), text.end()};
}

// The viewer's screen a row down at every frame, through a piece that
// SLIDESHOW_BENCH_PIECE names, or else a shaded piece of its own, on a terminal of
// the depth given that moves lines as `scrolling` says (0 none: every row drawn
// again) and repeats a character (REP) or not. Back at the top, outside the
// measurement, when the piece ends. An xterm is depth 1 (256 colours), scrolling 1
// (a scroll region), repeat 1.
void BM_ViewerRowScroll(benchmark::State& state) {
    const auto depth = static_cast<ansi::ColorDepth>(state.range(0));
    const auto scrolling = static_cast<ansi::LineScrolling>(state.range(1));
    const bool repeat = state.range(2) != 0;
    const char* named = std::getenv("SLIDESHOW_BENCH_PIECE");
    const viewer::PackEntry entry{named != nullptr ? named : "shaded.ans", [named] {
                                      return named != nullptr ? viewer::ReadHostFile(named) : ShadedAnsi();
                                  }};
    viewer::Viewer view({entry});
    ansi::TerminalRenderer renderer({.colorDepth = depth, .lineScrolling = scrolling, .repeatCharacter = repeat});
    uint64_t unmeasuredBytes = renderer.Render(view.Screen()).size();
    for (auto _ : state) {
        const int row = view.Place().firstRow;
        view.Press(platform::pc_key::kDown);
        if (view.Place().firstRow == row) {
            state.PauseTiming();
            view.Press(platform::pc_key::kHome);
            unmeasuredBytes += renderer.Render(view.Screen()).size();
            state.ResumeTiming();
            view.Press(platform::pc_key::kDown);
        }
        std::string out = renderer.Render(view.Screen());
        benchmark::DoNotOptimize(out);
    }
    SetBytesPerFrame(state, renderer, unmeasuredBytes);
}
BENCHMARK(BM_ViewerRowScroll)
    ->ArgNames({"depth", "scrolling", "repeat"})
    ->ArgsProduct({{static_cast<int>(ansi::ColorDepth::Palette256), static_cast<int>(ansi::ColorDepth::TrueColor)},
                   {static_cast<int>(ansi::LineScrolling::None), static_cast<int>(ansi::LineScrolling::ScrollRegion),
                    static_cast<int>(ansi::LineScrolling::InsertDelete)},
                   {0, 1}});

}  // namespace

BENCHMARK_MAIN();
