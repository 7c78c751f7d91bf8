#include "display/shown_screen.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/bios_data_area.h"
#include "platform/machine.h"

namespace display {
namespace {

namespace bda = platform::bda;

constexpr uint8_t kScanLineBits = 0x1F;

// The rows of text mode `text` as the BIOS data area has them, no more than the
// mode's buffer holds, whatever a program wrote there.
int ShownRows(const platform::Memory& memory, const platform::TextMode& text) {
    return std::min(bda::Rows(memory), text.MostRows());
}

// The colours a text mode's attribute numbers stand for: each number's colour
// register of the DAC, through the attribute controller's palette registers. Mode
// 7's looks take black, normal and bright (0, 7 and 15) alone, whose greys come the
// same way; its other numbers keep the standard colours.
std::array<Rgb, 16> ShownColors(const platform::Machine& machine, uint8_t mode) {
    std::array<Rgb, 16> colors = StandardColors();
    const auto shown = [&](uint8_t number) {
        colors[number] = RgbOf(machine.dac.Shown(machine.attributeController.DacIndex(number)));
    };
    if (mode == kMonochromeMode) {
        for (const uint8_t number : {0, 7, 15}) shown(number);
    } else {
        for (uint8_t number = 0; number < colors.size(); ++number) shown(number);
    }
    return colors;
}

// The glyphs of the character generator's maps, when a program loaded any: map B's
// font block, then map A's where the two differ, of the screen font's lines. None
// while both show the ROM's 8x16 as a mode set leaves it, which the front end's font
// draws; none either for a font of other than the 16 lines the cells are drawn with.
ScreenFont ShownFont(const platform::Machine& machine) {
    const platform::FontPlanes& planes = machine.fontPlanes;
    const uint8_t mapA = machine.sequencer.MapA();
    const uint8_t mapB = machine.sequencer.MapB();
    const int lines = bda::CharacterHeight(machine.memory);
    if (lines != static_cast<int>(kGlyphHeight)) return {};
    if (mapA == mapB && planes.RomFontIn(mapB) == platform::RomFont::Font8x16) return {};
    std::vector<uint8_t> rows;
    rows.reserve(kMaxGlyphs * kGlyphHeight);
    for (const uint8_t block : {mapB, mapA}) {
        for (int code = 0; code < platform::FontPlanes::kGlyphs; ++code) {
            const auto glyph = planes.Glyph(block, static_cast<uint8_t>(code), lines);
            rows.insert(rows.end(), glyph.begin(), glyph.end());
        }
        if (mapA == mapB) break;
    }
    return ScreenFont(Font(lines, rows));
}

}  // namespace

ShownScreen::ShownScreen(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)) {}

ShownScreen ReadShownScreen(const platform::Machine& machine) {
    const platform::Memory& memory = machine.memory;
    const uint8_t mode = bda::VideoMode(memory);
    const std::optional<platform::TextMode> text = platform::TextModeOf(mode);
    // The adapter scans out its mode's columns, whatever the BIOS's byte for the row
    // length says (that byte says where the BIOS put each row), and the rows its font
    // leaves, as the BIOS keeps them.
    ShownScreen screen = text ? ShownScreen(ShownRows(memory, *text), text->columns) : ShownScreen();
    screen.mode = mode;
    screen.page = bda::ActivePage(memory);
    screen.bit7 = machine.attributeController.Bit7();
    if (text) {
        screen.cellWidth = machine.sequencer.CharacterWidth();
        screen.colors = ShownColors(machine, mode);
        screen.font = ShownFont(machine);
        const uint16_t rowLength = bda::Columns(memory);
        const int columns = std::min<int>(rowLength, screen.Columns());
        const uint16_t pageStart = bda::PageStart(memory);
        for (int row = 0; row < screen.Rows(); ++row) {
            for (int column = 0; column < columns; ++column) {
                const auto offset = static_cast<uint16_t>(pageStart + (row * rowLength + column) * 2);
                screen.At(row, column) = {memory.Read8(text->segment, offset),
                                          memory.Read8(text->segment, static_cast<uint16_t>(offset + 1))};
            }
        }
    }
    const bda::CursorPosition position = bda::Cursor(memory, screen.page);
    const uint8_t startLine = bda::CursorStartLine(memory);
    screen.cursor = {position.row, position.column, (startLine & bda::kCursorHidden) == 0,
                     static_cast<uint8_t>(startLine & kScanLineBits),
                     static_cast<uint8_t>(bda::CursorEndLine(memory) & kScanLineBits)};
    return screen;
}

}  // namespace display
