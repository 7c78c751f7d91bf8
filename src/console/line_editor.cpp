#include "console/private/line_editor.h"

#include <algorithm>
#include <array>

#include "console/private/keyboard.h"
#include "console/screen.h"
#include "console/tone.h"
#include "runtime/runtime.h"

namespace console {
namespace {

enum class EditAction : uint8_t {
    EraseToEnd,
    CursorToEnd,
    EraseLine,
    CursorRight,
    CursorLeft,
    Finish,
    Break,
    SwitchInsert,
    DeleteLeft,
    DeleteAtCursor,
    Refuse,
};

struct EditorKey {
    uint8_t code;
    EditAction action;
};

// Searched in this order; a code that is not here is a character of the line. The
// extended keys arrive here as the codes that the ExtendedKeyTable gives them.
constexpr auto kKeyTable = std::to_array<EditorKey>({
    {0x05, EditAction::EraseToEnd},      // Ctrl-E, Ctrl-End
    {0x0E, EditAction::CursorToEnd},     // Ctrl-N, End
    {0x1B, EditAction::EraseLine},       // Esc
    {0x1C, EditAction::CursorRight},     // Right
    {0x1D, EditAction::CursorLeft},      // Left
    {0x0D, EditAction::Finish},          // Enter
    {0x03, EditAction::Break},           // Ctrl-C, and Ctrl-Break as ReadKey reports it
    {0x12, EditAction::SwitchInsert},    // Ctrl-R, Ins
    {0x08, EditAction::DeleteLeft},      // Backspace
    {0x7F, EditAction::DeleteAtCursor},  // Del
    {0x06, EditAction::Refuse},          // Ctrl-F, Ctrl-Right
    {0x02, EditAction::Refuse},          // Ctrl-B, Ctrl-Left
    {0x1E, EditAction::Refuse},          // Up
    {0x1F, EditAction::Refuse},          // Down
    {0x0B, EditAction::Refuse},          // Ctrl-K, Home
    {0x0C, EditAction::Refuse},          // Ctrl-L, Ctrl-Home
    {0x0A, EditAction::Refuse},          // Ctrl-J, Enter with character code 0
});
static_assert(kKeyTable.size() == 17);
// The keys that move the cursor, erase or end the line come first and end insert mode.
constexpr std::size_t kKeysEndingInsertMode = 7;

constexpr uint8_t kTab = 0x09;
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kCursorRightCode = 0x1C;  // the screen writer moves the cursor for these
constexpr uint8_t kCursorLeftCode = 0x1D;
constexpr uint8_t kTabStop = 8;
constexpr uint8_t kInsertModeOn = 0xFF;

ScreenPosition Cursor(const runtime::Runtime& rt) { return {rt.console.row, rt.console.column}; }

void MoveCursorTo(runtime::Runtime& rt, ScreenPosition position) { SetCursor(rt, position.row, position.column); }

void EchoSpaces(runtime::Runtime& rt, int count) {
    for (int i = 0; i < count; ++i) ScreenPutChar(rt, kSpace);
}

// Redraws the line from the cursor index to its end, from the screen cursor on.
void EchoRestOfLine(runtime::Runtime& rt) {
    const LineEditorState& ed = rt.editor;
    for (int i = ed.cursorIndex; i < ed.length; ++i) ScreenPutChar(rt, ed.lineBuffer[i]);
}

// The cell before `position`, the last column of the row above from column 1; row 1,
// column 1 has none and stays.
ScreenPosition CellBefore(ScreenPosition position, uint8_t width) {
    if (position.column > 1) return {position.row, static_cast<uint8_t>(position.column - 1)};
    if (position.row > 1) return {static_cast<uint8_t>(position.row - 1), width};
    return position;
}

// An empty line that begins at the screen cursor.
void StartLine(runtime::Runtime& rt) {
    LineEditorState& ed = rt.editor;
    rt.editorPositions.start = Cursor(rt);
    ed.end = Cursor(rt);
    ed.length = 0;
    ed.cursorIndex = 0;
}

void EnterCharacter(runtime::Runtime& rt, uint8_t code) {
    LineEditorState& ed = rt.editor;
    if (rt.console.insertMode == 0 || ed.cursorIndex == ed.length) {
        if (ed.cursorIndex == kMaximumLineLength) {
            RefusalSound(rt);
            return;
        }
        ed.lineBuffer[ed.cursorIndex++] = code;
        ScreenPutChar(rt, code);
        if (ed.cursorIndex >= ed.length) {
            ed.length = ed.cursorIndex;
            ed.end = Cursor(rt);
        }
        return;
    }
    if (ed.length == kMaximumLineLength) {
        RefusalSound(rt);
        return;
    }
    // Make room, redraw from the new character to the end, then come back to just
    // after it. The insert position is kept where the screen writer can move it up
    // if the redraw scrolls.
    uint8_t* const at = ed.lineBuffer.data() + ed.cursorIndex;
    std::copy_backward(at, ed.lineBuffer.data() + ed.length, ed.lineBuffer.data() + ed.length + 1);
    *at = code;
    ++ed.length;
    rt.editorPositions.insert = Cursor(rt);
    EchoRestOfLine(rt);
    ed.end = Cursor(rt);
    MoveCursorTo(rt, rt.editorPositions.insert);
    ScreenPutChar(rt, code);
    ++ed.cursorIndex;
}

// A tab enters spaces up to the next column that is a multiple of 8, all or none.
void EnterTab(runtime::Runtime& rt) {
    const int spaces = kTabStop - rt.console.column % kTabStop;
    if (rt.editor.length + spaces >= kMaximumLineLength) {
        RefusalSound(rt);
        return;
    }
    for (int i = 0; i < spaces; ++i) EnterCharacter(rt, kSpace);
}

void CursorLeft(runtime::Runtime& rt) {
    if (rt.editor.cursorIndex == 0) return;
    --rt.editor.cursorIndex;
    ScreenPutChar(rt, kCursorLeftCode);
}

void CursorRight(runtime::Runtime& rt) {
    if (rt.editor.cursorIndex >= rt.editor.length) return;
    ++rt.editor.cursorIndex;
    ScreenPutChar(rt, kCursorRightCode);
}

void CursorToEnd(runtime::Runtime& rt) {
    MoveCursorTo(rt, rt.editor.end);
    rt.editor.cursorIndex = rt.editor.length;
}

void EraseToEnd(runtime::Runtime& rt) {
    LineEditorState& ed = rt.editor;
    const ScreenPosition back = Cursor(rt);
    EchoSpaces(rt, ed.length - ed.cursorIndex);
    MoveCursorTo(rt, back);
    ed.length = ed.cursorIndex;
    ed.end = back;
}

void EraseLine(runtime::Runtime& rt) {
    MoveCursorTo(rt, rt.editorPositions.start);
    EchoSpaces(rt, rt.editor.length);
    MoveCursorTo(rt, rt.editorPositions.start);
    StartLine(rt);
}

void DeleteAtCursor(runtime::Runtime& rt) {
    LineEditorState& ed = rt.editor;
    if (ed.cursorIndex >= ed.length) return;
    const ScreenPosition back = Cursor(rt);
    uint8_t* const at = ed.lineBuffer.data() + ed.cursorIndex;
    std::copy(at + 1, ed.lineBuffer.data() + ed.length, at);
    --ed.length;
    EchoRestOfLine(rt);
    ScreenPutChar(rt, kSpace);  // over the old last cell
    MoveCursorTo(rt, back);
    ed.end = CellBefore(ed.end, rt.console.width);
}

void DeleteLeft(runtime::Runtime& rt) {
    if (rt.editor.cursorIndex == 0) return;
    CursorLeft(rt);
    DeleteAtCursor(rt);
}

const EditorKey* FindKey(uint8_t code) {
    const auto found = std::find_if(kKeyTable.begin(), kKeyTable.end(),
                                    [code](const EditorKey& key) { return key.code == code; });
    return found == kKeyTable.end() ? nullptr : &*found;
}

}  // namespace

void EditLine(runtime::Runtime& rt) {
    StartLine(rt);
    for (;;) {
        ShowCursor(rt);  // its shape shows insert mode
        const Key key = ReadKey(rt);
        HideCursor(rt);
        const uint8_t code = key.character != 0 ? key.character : ExtendedKeyCode(key.scan);
        if (code == 0) {
            RefusalSound(rt);  // an extended key the editor has no use for
            continue;
        }
        const EditorKey* const entry = FindKey(code);
        if (entry == nullptr) {
            if (code == kTab) EnterTab(rt);
            else EnterCharacter(rt, code);
            continue;
        }
        if (entry < kKeyTable.data() + kKeysEndingInsertMode) rt.console.insertMode = 0;
        switch (entry->action) {
            case EditAction::EraseToEnd: EraseToEnd(rt); break;
            case EditAction::CursorToEnd: CursorToEnd(rt); break;
            case EditAction::EraseLine: EraseLine(rt); break;
            case EditAction::CursorRight: CursorRight(rt); break;
            case EditAction::CursorLeft: CursorLeft(rt); break;
            case EditAction::Finish: rt.editor.lineBuffer[rt.editor.length] = 0; return;
            case EditAction::Break: runtime::CallBreakStop(rt);
            case EditAction::SwitchInsert:
                rt.console.insertMode = rt.console.insertMode == 0 ? kInsertModeOn : 0;
                break;
            case EditAction::DeleteLeft: DeleteLeft(rt); break;
            case EditAction::DeleteAtCursor: DeleteAtCursor(rt); break;
            case EditAction::Refuse: RefusalSound(rt); break;
        }
    }
}

}  // namespace console
