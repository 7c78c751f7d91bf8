#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

// The video buffers of the two adapters: the colour adapter's at B800h, the
// monochrome adapter's at B000h.
inline constexpr uint16_t kColourBufferSegment = 0xB800;
inline constexpr uint16_t kMonochromeBufferSegment = 0xB000;

// Each text buffer is a window of 32 KB (B000h-B7FFh, B800h-BFFFh): the most a
// screen of its mode can take, however many rows a font gives it.
inline constexpr int kTextBufferBytes = 0x8000;

// The monochrome adapter's one mode.
inline constexpr uint8_t kMonochromeMode = 7;

// A text mode as the BIOS sets it (INT 10h AH=00h): the shape of its screen and where
// its video buffer is. Each cell is two bytes in the buffer, the character and then
// its attribute, row after row.
struct TextMode {
    uint8_t number = 3;
    uint8_t columns = 80;
    uint8_t rows = 25;
    uint16_t segment = kColourBufferSegment;
    // A page's length in the buffer, which the BIOS keeps at 0040:004C: the screen's
    // bytes rounded up to a power of two, so that page N starts at N times this.
    uint16_t pageBytes = 0x1000;
    // The cursor's scan lines after the mode is set: the two lowest of the mode's
    // character cell.
    uint8_t cursorStartLine = 6;
    uint8_t cursorEndLine = 7;

    // The bytes of one screen: a character and an attribute for every cell.
    [[nodiscard]] constexpr uint16_t ScreenBytes() const { return static_cast<uint16_t>(columns * rows * 2); }
    [[nodiscard]] constexpr bool Monochrome() const { return segment == kMonochromeBufferSegment; }
    // The most rows of the mode's columns that its buffer holds.
    [[nodiscard]] constexpr int MostRows() const { return kTextBufferBytes / (columns * 2); }

    friend constexpr bool operator==(const TextMode&, const TextMode&) = default;
};

// The text modes of the colour and monochrome adapters; 4-6 are the colour adapter's
// graphics modes. Modes 0 and 2 are 1 and 3 with the colour burst off, which a VGA
// shows in colour all the same.
//
//   mode  columns  rows  buffer  page    cursor lines  adapter
inline constexpr std::array<TextMode, 5> kTextModes = {{
    {0, 40, 25, kColourBufferSegment, 0x0800, 6, 7},       // colour, grey
    {1, 40, 25, kColourBufferSegment, 0x0800, 6, 7},       // colour
    {2, 80, 25, kColourBufferSegment, 0x1000, 6, 7},       // colour, grey
    {3, 80, 25, kColourBufferSegment, 0x1000, 6, 7},       // colour
    {7, 80, 25, kMonochromeBufferSegment, 0x1000, 11, 12},  // monochrome: 14-line cells
}};

// Every text mode has 25 rows, and none more than 80 columns.
inline constexpr int kTextRows = 25;
inline constexpr int kMaxTextColumns = 80;

// The text mode numbered `mode`, or none for a graphics mode or a number no adapter
// here has.
[[nodiscard]] constexpr std::optional<TextMode> TextModeOf(uint8_t mode) {
    for (const TextMode& text : kTextModes) {
        if (text.number == mode) return text;
    }
    return std::nullopt;
}

// The mode the BIOS would take for a picture whose payload goes to `segment`: 7 for
// the monochrome adapter's buffer, else the colour adapter's 80 columns.
[[nodiscard]] constexpr uint8_t TextModeForSegment(uint16_t segment) {
    return segment == kMonochromeBufferSegment ? kMonochromeMode : uint8_t{3};
}

static_assert([] {
    for (const TextMode& mode : kTextModes) {
        const bool powerOfTwo = (mode.pageBytes & (mode.pageBytes - 1)) == 0;
        if (mode.rows != kTextRows || mode.columns > kMaxTextColumns || mode.ScreenBytes() > mode.pageBytes ||
            !powerOfTwo || mode.pageBytes - mode.ScreenBytes() >= mode.ScreenBytes() ||
            mode.Monochrome() != (mode.number == kMonochromeMode) || mode.cursorStartLine > mode.cursorEndLine) {
            return false;
        }
    }
    return true;
}(), "each mode's page holds its screen, rounded up to the next power of two, and only mode 7 is monochrome");
static_assert(TextModeOf(1)->ScreenBytes() == 2000 && TextModeOf(3)->ScreenBytes() == 4000 &&
              TextModeOf(kMonochromeMode)->segment == 0xB000 && !TextModeOf(4) && !TextModeOf(8));

}  // namespace platform
