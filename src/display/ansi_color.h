#pragma once

#include <cstdint>
#include <optional>

namespace display {

// A terminal's sixteen ANSI colours count red, green and blue from bit 0: black,
// red, green, yellow, blue, magenta, cyan, white, then the same bright. The
// adapter's count blue, green and red: black, blue, green, cyan, red, magenta,
// brown, light grey, then the bright ones. One order is the other with bits 0 and
// 2 swapped; bit 3 is the intensity in both.
[[nodiscard]] constexpr uint8_t AnsiColorOf(uint8_t adapterColor) {
    return static_cast<uint8_t>((adapterColor & 0x0A) | (adapterColor & 1) << 2 | (adapterColor & 4) >> 2);
}
// The swap is its own inverse.
[[nodiscard]] constexpr uint8_t AdapterColorOf(uint8_t ansiColor) { return AnsiColorOf(ansiColor); }
static_assert(AnsiColorOf(1) == 4 && AnsiColorOf(3) == 6 && AnsiColorOf(6) == 3 && AnsiColorOf(7) == 7 &&
                  AnsiColorOf(9) == 12 && AdapterColorOf(AnsiColorOf(13)) == 13,
              "blue is ANSI 4, cyan 6, brown is yellow (3), light blue 12");

enum class ColorLayer : uint8_t { Foreground, Background };

// The SGR parameter that selects adapter colour `color` (0-15) on a terminal of
// sixteen colours: 30-37 and 40-47 for the dark ones, 90-97 and 100-107 for the
// bright.
[[nodiscard]] constexpr int SgrColor(uint8_t color, ColorLayer layer) {
    const uint8_t ansi = AnsiColorOf(color);
    return (layer == ColorLayer::Foreground ? 30 : 40) + (ansi & 0x08 ? 60 : 0) + (ansi & 0x07);
}

// The SGR parameter of a terminal of eight colours for `color`: 30-37 or 40-47,
// bit 3 of the colour left out (to bold, for a foreground).
[[nodiscard]] constexpr int SgrDarkColor(uint8_t color, ColorLayer layer) {
    return SgrColor(static_cast<uint8_t>(color & 0x07), layer);
}

// The adapter colour, and the layer, that an SGR parameter of the sixteen colours
// selects; none for any other parameter.
struct SgrSelection {
    uint8_t color = 0;
    ColorLayer layer = ColorLayer::Foreground;

    friend constexpr bool operator==(const SgrSelection&, const SgrSelection&) = default;
};
[[nodiscard]] constexpr std::optional<SgrSelection> SgrSelectionOf(int parameter) {
    for (const ColorLayer layer : {ColorLayer::Foreground, ColorLayer::Background}) {
        for (uint8_t color = 0; color < 16; ++color) {
            if (SgrColor(color, layer) == parameter) return SgrSelection{color, layer};
        }
    }
    return std::nullopt;
}
static_assert(SgrColor(1, ColorLayer::Foreground) == 34 && SgrColor(14, ColorLayer::Background) == 103 &&
                  SgrDarkColor(12, ColorLayer::Foreground) == 31 &&
                  SgrSelectionOf(46) == SgrSelection{3, ColorLayer::Background} && !SgrSelectionOf(38) &&
                  !SgrSelectionOf(48),
              "every SGR colour parameter is one colour of one layer");

}  // namespace display
