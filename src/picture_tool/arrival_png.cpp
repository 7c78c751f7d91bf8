#include "picture_tool/private/arrival_png.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "art/arrival.h"
#include "art/piece_looks.h"
#include "display/cell_image.h"
#include "display/png_encoder.h"
#include "platform/clock.h"

namespace picture_tool {
namespace {

constexpr uint64_t kMostDelayUnits = std::numeric_limits<uint16_t>::max();
constexpr uint64_t kMilliseconds = 1000;

// Time as the animation counts it: units of 1/Denominator() seconds.
class AnimationTime {
public:
    explicit AnimationTime(int baud) {
        // A byte takes 10 / baud seconds: whole units of 1 / (baud / gcd(baud, 10)).
        const auto rate = static_cast<uint64_t>(baud);
        const uint64_t perSecond = rate / std::gcd(rate, uint64_t{art::kLineBitsPerByte});
        perSecond_ = perSecond <= kMostDelayUnits ? perSecond : kMilliseconds;
    }

    [[nodiscard]] uint16_t Denominator() const { return static_cast<uint16_t>(perSecond_); }
    // The unit nearest to `cycles` of the timer's clock.
    [[nodiscard]] uint64_t UnitOf(uint64_t cycles) const {
        return (cycles * perSecond_ + platform::kPitHz / 2) / platform::kPitHz;
    }
    // The least gap between frames: a frame of the display's, rounded up.
    [[nodiscard]] uint64_t FrameGap() const {
        return (perSecond_ + kMostFramesPerSecond - 1) / kMostFramesPerSecond;
    }

private:
    uint64_t perSecond_ = kMilliseconds;
};

// The animation's frames as they are made: each the part of the cells that changed.
class ArrivalFrames {
public:
    // `cells` (which must outlive it) as they stand for each frame; the first frame
    // shows them all.
    ArrivalFrames(const art::CellGrid& cells, const display::CellDrawing& drawing, const AnimationTime& time)
        : cells_(cells), drawing_(drawing), time_(time) {
        display::CellImageLines first(Image());
        writer_.emplace(first, 1);
    }

    // A frame at `unit` of the cells `changed`, ending the frame before.
    void Add(const art::CellRect& changed, uint64_t unit) {
        EndFrame(unit);
        display::CellImage image = Image();
        const int top = image.FirstLineOf(changed.top);
        const int bottom = image.FirstLineOf(changed.bottom);
        const int left = changed.left * drawing_.cellWidth;
        display::CellImageLines lines(std::move(image));
        display::ImageRegion region(lines, left, top, (changed.right - changed.left) * drawing_.cellWidth,
                                    bottom - top);
        writer_->Add(region, left, top);
        last_ = unit;
    }

    [[nodiscard]] uint64_t Last() const { return last_; }

    // The file, its last frame lasting until `end`.
    [[nodiscard]] std::vector<uint8_t> Finish(uint64_t end) && {
        EndFrame(std::max(end, last_));
        return std::move(*writer_).Finish();
    }

private:
    [[nodiscard]] display::CellImage Image() const {
        return display::CellImage(cells_.Cells(), cells_.Width(), cells_.Height(), drawing_);
    }

    // The frame before lasts until `unit`, in turns of the longest delay PNG
    // holds, each turn after the first a frame of one pixel as it stands.
    void EndFrame(uint64_t unit) {
        uint64_t left = unit - last_;
        while (left > kMostDelayUnits) {
            writer_->Show(static_cast<uint16_t>(kMostDelayUnits), time_.Denominator());
            left -= kMostDelayUnits;
            display::CellImageLines lines(Image());
            display::ImageRegion pixel(lines, 0, 0, 1, 1);
            writer_->Add(pixel, 0, 0);
        }
        writer_->Show(static_cast<uint16_t>(left), time_.Denominator());
    }

    const art::CellGrid& cells_;
    display::CellDrawing drawing_;
    const AnimationTime& time_;
    std::optional<display::AnimatedPngWriter> writer_;
    uint64_t last_ = 0;
};

}  // namespace

std::vector<uint8_t> ArrivalPng(std::vector<uint8_t> file, art::Format format, int baud,
                                const art::ReadOptions& options, const std::optional<display::Font>& font) {
    art::Arrival arrival(std::move(file), format, baud, options);
    const art::Piece& whole = arrival.Whole();
    const display::Font& drawn = font ? *font : whole.font ? *whole.font : display::kVgaFont;
    const display::CellDrawing drawing = art::DrawingOf(whole, drawn);
    const AnimationTime time(baud);

    // The image is as tall as the most rows the piece has as it arrives, one at
    // least: the cells as they come, blank below the rows they have yet.
    art::CellGrid shown(whole.cells.Width(), std::max(arrival.MostRows(), 1));
    std::fill(&shown.At(0, 0), &shown.At(0, 0) + shown.Cells().size(), arrival.Blank());
    ArrivalFrames frames(shown, drawing, time);
    art::CellRect changed;
    uint64_t end = 0;
    while (const std::optional<uint64_t> moment = arrival.NextChange()) {
        arrival.AdvanceTo(*moment);
        end = time.UnitOf(*moment);
        const art::CellRect now = arrival.TakeChanged();
        if (!now.Empty()) {
            changed.Add(now.top, now.left, now.right);
            changed.Add(now.bottom - 1, now.left, now.right);
        }
        if (changed.Empty()) continue;
        // The cells stay as they are until the next moment: a frame may show them at
        // any time before it, once a display's frame has passed since the last; the
        // last change shows when it comes.
        const std::optional<uint64_t> next = arrival.NextChange();
        const uint64_t unit = next ? std::max(end, frames.Last() + time.FrameGap()) : std::max(end, frames.Last());
        if (next && unit >= time.UnitOf(*next)) continue;
        const art::CellGrid& cells = arrival.Cells();
        for (int row = changed.top; row < changed.bottom; ++row) {
            std::copy_n(&cells.At(row, changed.left), changed.right - changed.left, &shown.At(row, changed.left));
        }
        frames.Add(changed, unit);
        changed = {};
    }
    return std::move(frames).Finish(end);
}

}  // namespace picture_tool
