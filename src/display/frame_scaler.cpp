#include "display/frame_scaler.h"

#include <algorithm>
#include <cmath>

namespace display {
namespace {

constexpr uint32_t kWeightOne = 256;


uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    return (a * (kWeightOne - weight) + b * weight + kWeightOne / 2) / kWeightOne;
}

}  // namespace

PixelRect FitFrame(FrameShape shape, PixelRect frame, PixelAspect aspect, int width, int height) {
    int w = 0;
    int h = 0;
    // The picture's shape on the monitor, across and down.
    const int64_t across = int64_t{frame.width} * aspect.wide;
    const int64_t down = int64_t{frame.height} * aspect.tall;
    if (shape == FrameShape::SquarePixels) {
        const int scale = std::max(1, std::min(width / frame.width, height / frame.height));
        w = frame.width * scale;
        h = frame.height * scale;
    } else if (width * down <= height * across) {
        w = width;
        h = static_cast<int>(width * down / across);
    } else {
        w = static_cast<int>(height * across / down);
        h = height;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

FrameScaler::FrameScaler(PixelRect frame, PixelRect placement)
    : frame_(frame),
      placement_(placement),
      columns_(Taps(frame.width, placement.width)),
      rows_(Taps(frame.height, placement.height)) {}

std::vector<FrameScaler::Tap> FrameScaler::Taps(int frameSize, int windowSize) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(windowSize, 0)));
    for (int at = 0; at < windowSize; ++at) {
        Tap& tap = taps[static_cast<std::size_t>(at)];
        if (windowSize < frameSize) {
            // Shrinking: the two frame pixels nearest the window pixel's centre.
            const double position = (at + 0.5) * frameSize / windowSize - 0.5;
            tap.first = std::clamp(static_cast<int>(std::floor(position)), 0, frameSize - 1);
            if (position > 0 && tap.first < frameSize - 1)
                tap.weight = static_cast<uint32_t>(std::lround((position - tap.first) * kWeightOne));
        } else {
            // Growing: the window pixel spans frame pixels from at * frameSize /
            // windowSize to (at + 1) * frameSize / windowSize, which is at most one
            // border; past it is the next pixel's share. In units of 1 / windowSize:
            const int64_t start = int64_t{at} * frameSize;
            const int64_t end = start + frameSize;
            tap.first = static_cast<int>(start / windowSize);
            const int64_t border = int64_t{tap.first + 1} * windowSize;
            if (end > border)
                tap.weight = static_cast<uint32_t>(((end - border) * 2 * kWeightOne + frameSize) / (2 * frameSize));
        }
        if (tap.weight == kWeightOne) {
            ++tap.first;
            tap.weight = 0;
        }
    }
    return taps;
}

std::pair<int, int> FrameScaler::Reach(const std::vector<Tap>& taps, int first, int last) {
    const auto begin = std::find_if(taps.begin(), taps.end(),
                                    [&](const Tap& tap) { return tap.first + (tap.weight != 0 ? 1 : 0) >= first; });
    const auto end = std::find_if(begin, taps.end(), [&](const Tap& tap) { return tap.first > last; });
    return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

PixelRect FrameScaler::Draw(const Framebuffer& frame, PixelRect changed, std::span<uint32_t> window, int pitch) const {
    if (changed.width <= 0 || changed.height <= 0) return {};
    auto [left, right] = Reach(columns_, changed.x, changed.x + changed.width - 1);
    auto [top, bottom] = Reach(rows_, changed.y, changed.y + changed.height - 1);
    // A frame larger than the window (square pixels in a small one) is cut at its edges.
    const int windowRows = pitch > 0 ? static_cast<int>(window.size()) / pitch : 0;
    left = std::max(left, -placement_.x);
    right = std::min(right, pitch - placement_.x);
    top = std::max(top, -placement_.y);
    bottom = std::min(bottom, windowRows - placement_.y);
    if (left >= right || top >= bottom) return {};
    const auto pixel = [&](int x, int y) {
        const Rgb color = frame.At(x, y);
        return uint32_t{color.red} << 16 | uint32_t{color.green} << 8 | color.blue;
    };
    // Each channel blended on its own, in place in the word.
    const auto mix = [](uint32_t a, uint32_t b, uint32_t weight) {
        if (weight == 0) return a;
        uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8)
            mixed |= Blend(a >> shift & 0xFF, b >> shift & 0xFF, weight) << shift;
        return mixed;
    };
    for (int y = top; y < bottom; ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        const int nextRow = std::min(row.first + 1, frame_.height - 1);
        uint32_t* out = &window[static_cast<std::size_t>((placement_.y + y) * pitch + placement_.x + left)];
        for (int x = left; x < right; ++x) {
            const Tap& column = columns_[static_cast<std::size_t>(x)];
            const int nextColumn = std::min(column.first + 1, frame_.width - 1);
            const uint32_t upper = mix(pixel(column.first, row.first), pixel(nextColumn, row.first), column.weight);
            const uint32_t lower = row.weight == 0
                                       ? upper
                                       : mix(pixel(column.first, nextRow), pixel(nextColumn, nextRow), column.weight);
            *out++ = mix(upper, lower, row.weight);
        }
    }
    return {placement_.x + left, placement_.y + top, right - left, bottom - top};
}

}  // namespace display
