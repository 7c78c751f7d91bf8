#pragma once

#include <array>
#include <cstdint>

#include "platform/dac.h"

namespace display {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A DAC colour as the monitor shows it: each 6-bit level (0-63) spread over 8
// bits, its top two bits repeated below it, so that 63 is FFh and 0 stays 0.
[[nodiscard]] constexpr Rgb RgbOf(platform::DacColor color) {
    const auto level = [](uint8_t six) { return static_cast<uint8_t>(six << 2 | six >> 4); };
    return {level(color.red), level(color.green), level(color.blue)};
}

// The DAC colour of a colour of 8-bit levels: each level scaled to 0-63 and
// rounded to the nearest, so that the adapter's sixteen colours come back as
// they were (AAh is 42, 55h 21).
[[nodiscard]] constexpr platform::DacColor DacColorOf(Rgb color) {
    const auto level = [](uint8_t eight) { return static_cast<uint8_t>((eight * 63 + 127) / 255); };
    return {level(color.red), level(color.green), level(color.blue)};
}

// How bright `color` looks: its levels weighed as the eye weighs red, green and
// blue (0.2126, 0.7152 and 0.0722), from 0 (black) to 2,550,000 (white).
[[nodiscard]] constexpr int Luminance(Rgb color) { return 2126 * color.red + 7152 * color.green + 722 * color.blue; }

// Colours 0-15 of the colour display adapter, as its monitor shows them
// (colour 6 is brown, not dark yellow): the standard sixteen, which the VGA's
// palette holds until a program changes it.
[[nodiscard]] const std::array<Rgb, 16>& StandardColors();

// Standard colour `index`; only the low four bits of `index` count.
[[nodiscard]] Rgb PaletteColor(uint8_t index);

// The number of the xterm 256-colour entry nearest to `color` by squared
// distance in RGB. Only the 6x6x6 cube (16-231) and the grey ramp (232-255) are
// candidates: numbers 0-15 are the terminal's own, often themed, colours.
// A tie goes to the lower number.
[[nodiscard]] uint8_t NearestXterm256(Rgb color);

// The colour of xterm 256-colour entry `index` of the 6x6x6 cube (16-231) or the
// grey ramp (232-255). An index below 16 counts as 16: those entries are the
// terminal's own.
[[nodiscard]] Rgb XtermColor(uint8_t index);

// The adapter's colour, of the first `candidates` (1-16), nearest to `color` by
// squared distance in RGB; a tie goes to the lower number. Eight candidates are
// the colours a background can take where bit 7 of the attribute is blink.
[[nodiscard]] uint8_t NearestPaletteIndex(Rgb color, int candidates = 16);

}  // namespace display
