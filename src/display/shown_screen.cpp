#include "display/shown_screen.h"

#include <algorithm>
#include <optional>

#include "platform/bios_data_area.h"
#include "platform/machine.h"

namespace display {
namespace {

namespace bda = platform::bda;

constexpr uint8_t kScanLineBits = 0x1F;

}  // namespace

ShownScreen ReadShownScreen(const platform::Machine& machine) {
    const platform::Memory& memory = machine.memory;
    ShownScreen screen;
    screen.mode = bda::VideoMode(memory);
    screen.page = bda::ActivePage(memory);
    const uint16_t columns = bda::Columns(memory);
    screen.width = static_cast<uint8_t>(std::min<uint16_t>(columns, kMaxColumns));
    screen.bit7 = machine.attributeController.Bit7();
    if (const std::optional<platform::TextMode> text = platform::TextModeOf(screen.mode)) {
        const uint16_t segment = text->segment;
        const uint16_t pageStart = bda::PageStart(memory);
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < screen.width; ++column) {
                const auto offset = static_cast<uint16_t>(pageStart + (row * columns + column) * 2);
                screen.At(row, column) = {memory.Read8(segment, offset),
                                          memory.Read8(segment, static_cast<uint16_t>(offset + 1))};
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
