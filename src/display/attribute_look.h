#pragma once

#include <cstdint>

#include "platform/attribute_controller.h"

namespace display {

// How the adapter shows a cell's attribute, for every front end that draws it. The
// colours are palette numbers (PaletteColor).
struct AttributeLook {
    uint8_t foreground = 7;
    uint8_t background = 0;
    bool blink = false;      // the glyph shows only in the characters' shown half of the blink
    bool underline = false;  // the cell's last scan line is drawn in the foreground
    bool invisible = false;  // the glyph never shows: the cell is its background alone

    friend bool operator==(const AttributeLook&, const AttributeLook&) = default;
};

// The look of `attribute` in text mode `mode`, bit 7 doing what `bit7` says.
//
// The colour modes (0-3): bits 0-3 the foreground, 4-6 the background; bit 7 blinks,
// so that a background has only the eight dark colours, or is the background's
// intensity, so that it has all sixteen and nothing blinks.
//
// Mode 7 shows the monochrome adapter's looks, which know no colours:
//   - bits 0-2 and 4-6 both 0 (00h, 08h, 80h, 88h): invisible, all black;
//   - background 7 and foreground 0 (70h, 78h, F0h, F8h): reverse, black on light grey,
//     or white on it with bit 3;
//   - every other attribute: light grey on black, or white with bit 3, whatever its
//     colours; underlined where the foreground is 1 and the background 0 (01h, 09h,
//     81h, 89h);
//   - bit 7 blinks, or is the background's intensity: a reverse cell's light grey
//     background is white then (F0h black on white, F8h white on white), and a black
//     one stays black, as the adapter lights no dot of it.
[[nodiscard]] AttributeLook LookOf(uint8_t mode, platform::AttributeBit7 bit7, uint8_t attribute);

// The monochrome adapter's attribute that looks most like `attribute` of the colour
// modes, bit 7 doing what `bit7` says: reverse (70h) where the background is the
// lighter, else by the foreground's luminance nothing (00h) for black, bright (0Fh)
// where it is lighter than light grey, normal (07h); 80h where bit 7 blinks.
[[nodiscard]] uint8_t NearestMonochromeAttribute(uint8_t attribute, platform::AttributeBit7 bit7);

// Colours 8-15 are the bright ones: bit 3 of a foreground is its intensity.
[[nodiscard]] constexpr bool IsBright(uint8_t color) { return (color & 0x08) != 0; }

}  // namespace display
