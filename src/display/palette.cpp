#include "display/palette.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace display {
namespace {

constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},  //  0 black
    {0x00, 0x00, 0xAA},  //  1 blue
    {0x00, 0xAA, 0x00},  //  2 green
    {0x00, 0xAA, 0xAA},  //  3 cyan
    {0xAA, 0x00, 0x00},  //  4 red
    {0xAA, 0x00, 0xAA},  //  5 magenta
    {0xAA, 0x55, 0x00},  //  6 brown: the monitor halves green for this one
    {0xAA, 0xAA, 0xAA},  //  7 light grey
    {0x55, 0x55, 0x55},  //  8 dark grey
    {0x55, 0x55, 0xFF},  //  9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};
static_assert(kPalette.size() == 16, "the adapter has sixteen colours");

// The six levels of each axis of the colour cube (16 + 36 r + 6 g + b).
constexpr std::array<uint8_t, 6> kCubeLevels = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
static_assert(kCubeLevels.size() == 6, "the cube has six levels per axis");

constexpr int kCubeFirst = 16;
constexpr int kGreyFirst = 232;
constexpr int kGreySteps = 24;

// The colour of an xterm number from 16 up.
constexpr Rgb CubeOrRampColor(int index) {
    if (index < kGreyFirst) {
        const int cube = index - kCubeFirst;
        return {kCubeLevels[static_cast<std::size_t>(cube / 36)], kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
                kCubeLevels[static_cast<std::size_t>(cube % 6)]};
    }
    // The grey ramp runs from 8 to 238 in steps of 10.
    const auto level = static_cast<uint8_t>(8 + 10 * (index - kGreyFirst));
    return {level, level, level};
}

constexpr int SquaredDistance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

constexpr uint8_t Nearest(Rgb color) {
    int best = kCubeFirst;
    int bestDistance = SquaredDistance(color, CubeOrRampColor(best));
    for (int index = kCubeFirst + 1; index < kGreyFirst + kGreySteps; ++index) {
        const int distance = SquaredDistance(color, CubeOrRampColor(index));
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

const std::array<Rgb, 16>& StandardColors() { return kPalette; }

Rgb PaletteColor(uint8_t index) { return kPalette[index & 0x0F]; }

uint8_t NearestXterm256(Rgb color) { return Nearest(color); }

Rgb XtermColor(uint8_t index) { return CubeOrRampColor(index < kCubeFirst ? kCubeFirst : index); }

uint8_t NearestPaletteIndex(Rgb color, int candidates) {
    const int count = std::clamp(candidates, 1, static_cast<int>(kPalette.size()));
    int best = 0;
    for (int index = 1; index < count; ++index) {
        if (SquaredDistance(color, kPalette[static_cast<std::size_t>(index)]) <
            SquaredDistance(color, kPalette[static_cast<std::size_t>(best)])) {
            best = index;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace display
