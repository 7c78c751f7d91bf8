// The time the pixel renderer takes for one whole 720x400 frame of a picture, and
// what one echoed character costs on the page's way to its canvas and on the
// window's way to its frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "bench/picture_frame.h"
#include "display/pixel_renderer.h"
#include "display/screen_changes.h"
#include "frontend/web/private/page_host.h"
#include "platform/bios_data_area.h"
#include "platform/clock.h"
#include "platform/machine.h"

namespace {

namespace bda = platform::bda;

constexpr int kPromptRow = 23;
constexpr int kFirstColumn = 15;

void BM_FullFrame(benchmark::State& state) {
    const display::ShownScreen picture = bench::PictureFrame();
    display::Framebuffer frame;
    for (auto _ : state) {
        display::RenderPixels(picture, display::kBlinkShown, display::kVgaFont, frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

// A canvas that takes each frame and text and does nothing with them.
class StillPage final : public web::Page {
public:
    void ShowFrame(const display::Framebuffer& frame, display::PixelRect changed) override {
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::DoNotOptimize(changed);
    }
    void PlaySamples(std::span<const int16_t>, uint64_t, uint32_t) override {}
    bool WaitForKeys(double) override { return true; }
    std::vector<platform::KeyStroke> TakeKeys() override { return {}; }
    void ShowText(const std::vector<std::string>& rows) override { benchmark::DoNotOptimize(rows.data()); }
    bool ShowsBlink() const override { return true; }
    int TakeScroll() override { return 0; }
    void ShowStatus(const std::string&) override {}
    void ShowShape(int, int) override {}
};

// Typing along the prompt row of a picture, as the line editor does: one more
// character in video memory and the cursor one column on, then the page's host
// presents the machine. Before the row is full it is blanked again, outside the
// measurement.
void BM_EchoedCharacterOnThePage(benchmark::State& state) {
    platform::VirtualClock clock;
    StillPage page;
    web::PageHost host(page, display::kVgaFont);
    platform::Machine machine({}, clock, host);
    const display::ShownScreen picture = bench::PictureFrame();
    const auto put = [&](int row, int column, display::Cell cell) {
        const auto offset = static_cast<uint16_t>((row * picture.Columns() + column) * 2);
        machine.memory.Write8(0xB800, offset, cell.character);
        machine.memory.Write8(0xB800, static_cast<uint16_t>(offset + 1), cell.attribute);
    };
    for (int row = 0; row < picture.Rows(); ++row) {
        for (int column = 0; column < picture.Columns(); ++column) put(row, column, picture.At(row, column));
    }
    uint8_t column = kFirstColumn;
    const auto startLine = [&] {
        for (int at = 0; at < picture.Columns(); ++at) put(kPromptRow, at, {' ', 0x07});
        column = kFirstColumn;
        bda::SetCursor(machine.memory, 0, {kPromptRow, column});
        host.Present(machine);
    };
    startLine();
    for (auto _ : state) {
        if (column == picture.Columns() - 1) {
            state.PauseTiming();
            startLine();
            state.ResumeTiming();
        }
        put(kPromptRow, column, {'7', 0x07});
        bda::SetCursor(machine.memory, 0, {kPromptRow, ++column});
        host.Present(machine);
    }
}
BENCHMARK(BM_EchoedCharacterOnThePage)->Unit(benchmark::kMicrosecond);

// The same typing as the window draws it into its frame.
void BM_EchoedCharacterInTheWindow(benchmark::State& state) {
    display::ShownScreen screen = bench::PictureFrame();
    display::ShownFrame frame(display::kVgaFont);
    const auto startLine = [&] {
        for (int at = 0; at < screen.Columns(); ++at) screen.At(kPromptRow, at) = {' ', 0x07};
        screen.cursor = {kPromptRow, kFirstColumn, true, 6, 7};
        (void)frame.Show(screen, display::kBlinkShown);
    };
    startLine();
    for (auto _ : state) {
        if (screen.cursor.column == screen.Columns() - 1) {
            state.PauseTiming();
            startLine();
            state.ResumeTiming();
        }
        screen.At(kPromptRow, screen.cursor.column) = {'7', 0x07};
        ++screen.cursor.column;
        benchmark::DoNotOptimize(frame.Show(screen, display::kBlinkShown));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EchoedCharacterInTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
