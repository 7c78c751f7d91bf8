#include <array>

#include "console/screen.h"

namespace console {
namespace {

using runtime::RunError;
using runtime::Runtime;

// The cursor group of ConsoleState in the order of the placement's positions: an
// omitted position takes the value of the field at the same place.
constexpr auto kCursorGroup = std::to_array<uint8_t ConsoleState::*>({
    &ConsoleState::row,
    &ConsoleState::column,
    &ConsoleState::cursorVisible,
    &ConsoleState::cursorStart,
    &ConsoleState::cursorStop,
});
static_assert(kCursorGroup.size() == ArgumentList::kPositions);

// Scan lines 0 to 31 fit the five bits of the cursor type.
constexpr uint8_t kScanLines = 32;

// A failed placement leaves nothing behind for the next one.
[[noreturn]] void Refuse(Runtime& rt, RunError code) {
    rt.cursorArguments = {};
    runtime::RaiseError(code);
}

// The checks that every argument meets as it comes: a byte, and a sixth position refused.
void Collect(Runtime& rt, int16_t value) {
    ArgumentList& list = rt.cursorArguments;
    if (static_cast<uint16_t>(value) > 0xFF) Refuse(rt, RunError::IllegalFunctionCall);
    if (list.count == ArgumentList::kPositions) Refuse(rt, RunError::SyntaxError);
    list.values[list.count++] = static_cast<uint8_t>(value);
}

}  // namespace

void PlaceCursorArg(Runtime& rt, int16_t value) { Collect(rt, value); }

void PlaceCursorSkip(Runtime& rt) {
    const uint16_t position = rt.cursorArguments.count;
    // A sixth position has no field; Collect refuses it whatever the value.
    Collect(rt, position < ArgumentList::kPositions ? rt.console.*kCursorGroup[position] : 0);
}

void PlaceCursorLast(Runtime& rt, int16_t value) {
    Collect(rt, value);
    ConsoleState& c = rt.console;
    std::array<uint8_t, ArgumentList::kPositions> values = rt.cursorArguments.values;
    const uint16_t last = rt.cursorArguments.count;  // the position given last, 1 to 5
    for (uint16_t i = last; i < ArgumentList::kPositions; ++i) values[i] = c.*kCursorGroup[i];
    rt.cursorArguments = {};

    auto& [row, column, visible, start, stop] = values;
    const uint8_t lastRow = c.bottomLineShown ? 24 : 25;
    if (row == 0 || row > lastRow) runtime::RaiseError(RunError::IllegalFunctionCall);
    if (column == 0 || column > c.width) runtime::RaiseError(RunError::IllegalFunctionCall);
    if (start >= kScanLines) runtime::RaiseError(RunError::IllegalFunctionCall);
    // A start line given last makes a one-line cursor.
    if (last == 4) stop = start;
    if (stop >= kScanLines) runtime::RaiseError(RunError::IllegalFunctionCall);

    c.cursorVisible = visible;
    c.cursorStart = start;
    c.cursorStop = stop;
    // Only a placement that reaches the visible flag changes the cursor's shape.
    if (last >= 3) {
        if (visible == 0) {
            HideCursor(rt);
        } else {
            ShowCursor(rt);
        }
    }
    SetCursor(rt, row, column);
}

}  // namespace console
