// Random keys through the prompted input: the line editor with every key pair the BIOS
// can deliver, then the conversion of whatever line results into one to three items
// of random types. Besides running clean under the sanitizers, at every key wait the
// line's length and cursor index have changed as the key allows (a line that passed
// 255 characters would wrap them), the cursor index is inside the line, and the
// screen cursor and the editor's positions are on the screen.
//
// Input: byte 0 the items (bits 0-1 their count, then two bits a type each), byte 1
// the video mode found at start, bytes 2 and 3 the row and column the prompt starts
// at, byte 4 the prompt flags; then a key per two bytes, character code and scan code.
// Enter follows the last key; a line that is asked for again gets Ctrl-Break.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/private/keyboard.h"
#include "console/prompt_machine.h"
#include "console/prompted_input.h"
#include "console/screen.h"
#include "frame/private/errors.h"
#include "platform/fault.h"
#include "require.h"
#include "runtime/service_scope.h"

namespace {

using fuzz_support::Require;

constexpr std::size_t kHeaderBytes = 5;
constexpr uint16_t kFirstVariable = 0x0800;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEnterScan = 0x1C;

bool OnScreen(console::ScreenPosition position, uint8_t width) {
    return position.row >= 1 && position.row <= 25 && position.column >= 1 && position.column <= width;
}

void CheckEditor(const console_testing::PromptMachine& pm) {
    const runtime::Runtime& rt = pm.rt;
    const uint8_t width = rt.console.width;
    Require(rt.editor.cursorIndex <= rt.editor.length, "the cursor index left the line");
    Require(OnScreen({rt.console.row, rt.console.column}, width), "the cursor left the screen");
    const platform::bda::CursorPosition bios = platform::bda::Cursor(pm.machine.memory, 0);
    Require(bios.row + 1 == rt.console.row && bios.column + 1 == rt.console.column,
            "the BIOS cursor is not where the run-time keeps it");
    Require(OnScreen(rt.editorPositions.start, width), "the start of the line left the screen");
    Require(OnScreen(rt.editor.end, width), "the end of the line left the screen");
}

// The editor code of a key, as the line editor takes it.
uint8_t EditorCode(platform::KeyStroke key) {
    return key.character != 0 ? key.character : console::ExtendedKeyCode(key.scan);
}

struct LineState {
    int length;
    int index;
    int column;  // of the screen cursor
};

// What the key typed between two waits may have done to the line. A line that passed
// 255 characters would show here, since its 8-bit length or cursor index would wrap.
void CheckKey(uint8_t code, LineState before, LineState after) {
    const bool unchanged = after.length == before.length && after.index == before.index;
    switch (code) {
        case 0x0D: return;  // Enter: a redo starts a new line
        case 0x1B: Require(after.length == 0 && after.index == 0, "Esc left something in the line"); return;
        case 0x05:
            Require(after.length == before.index && after.index == before.index, "Ctrl-E did not cut at the cursor");
            return;
        case 0x0E:
            Require(after.length == before.length && after.index == before.length, "End did not go to the end");
            return;
        case 0x1D:
            Require(after.length == before.length && after.index == std::max(before.index - 1, 0), "Left went wrong");
            return;
        case 0x1C:
            Require(after.length == before.length && after.index == std::min(before.index + 1, before.length),
                    "Right went wrong");
            return;
        case 0x08:
            Require(
                before.index == 0 ? unchanged : after.index == before.index - 1 && after.length == before.length - 1,
                "Backspace went wrong");
            return;
        case 0x7F:
            Require(after.index == before.index && after.length == before.length - (before.index < before.length),
                    "Del went wrong");
            return;
        case 0x00:
        case 0x02:
        case 0x06:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x12:
        case 0x1E:
        case 0x1F: Require(unchanged, "a refused key, or Ins, changed the line"); return;
        case 0x09: {
            // A tab's spaces reach the next column that is a multiple of 8, all or none.
            const int spaces = 8 - before.column % 8;
            Require(before.length + spaces >= 255 ? unchanged : after.index == before.index + spaces,
                    "a tab was not entered whole, or not refused when it would fill the line");
            return;
        }
        default: {
            // A character: entered or refused.
            const int added = after.index - before.index;
            Require(added == 0 || added == 1, "the cursor index jumped: it wrapped past 255");
            Require(after.length >= before.length && after.length - before.length <= added,
                    "the length does not follow the characters entered: it wrapped past 255");
            Require(added > 0 || unchanged, "a refused character changed the line");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::size_t count = 1 + (data[0] & 3) % 3;
    std::vector<uint8_t> typeCodes;
    for (std::size_t item = 0; item < count; ++item) {
        typeCodes.push_back(static_cast<uint8_t>(4 + ((data[0] >> (2 + 2 * item)) & 3)));
    }

    console_testing::PromptMachine pm({.videoMode = static_cast<uint8_t>(data[1] & 7)});
    runtime::Runtime& rt = pm.rt;
    for (std::size_t at = kHeaderBytes; at + 1 < size; at += 2) {
        pm.keys.push_back(platform::KeyStroke::Key(data[at], data[at + 1]));
    }
    pm.keys.push_back(platform::KeyStroke::Key(kEnter, kEnterScan));
    const std::vector<platform::KeyStroke> typed(pm.keys.begin(), pm.keys.end());
    std::size_t waits = 0;
    LineState last{};
    pm.onKeyWait = [&] {
        CheckEditor(pm);
        const LineState now{rt.editor.length, rt.editor.cursorIndex, rt.console.column};
        // Before wait n the editor has taken keys 0 to n-1.
        if (waits > 0 && waits <= typed.size()) CheckKey(EditorCode(typed[waits - 1]), last, now);
        last = now;
        ++waits;
    };

    const auto row = static_cast<uint8_t>(1 + data[2] % 25);
    const auto column = static_cast<uint8_t>(1 + data[3] % rt.console.width);
    const auto flags = static_cast<uint8_t>(data[4] & 3);
    try {
        console::SetCursor(rt, row, column);
        runtime::RunGuarded(rt, [&] { console::InputPrompt(rt, console_testing::PromptMachine::kPrompt, flags); });
        runtime::RunGuarded(rt, [&] { console::InputItems(rt, typeCodes); });
        for (std::size_t item = 0; item < count; ++item) {
            runtime::RunGuarded(rt, [&] { console::InputStore(rt, static_cast<uint16_t>(kFirstVariable + 8 * item)); });
        }
    } catch (const platform::ProgramTerminated&) {
        return 0;  // a break, typed or pressed once the keys ran out
    }
    CheckEditor(pm);
    Require(rt.editor.lineBuffer[rt.editor.length] == 0, "the finished line has no zero after it");
    Require(rt.input.values.empty(), "the ValueList outlived its last store");
    Require(rt.frame.errorVector == &frame::DispatchError, "errorVector was not given back");
    return 0;
}
