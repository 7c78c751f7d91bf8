#pragma once

#include <array>
#include <cstdint>

#include "runtime/console_state.h"

namespace runtime {
struct Runtime;
}

namespace console {

// The longest line the editor takes; the buffer holds one byte more for the zero
// that ends a finished line.
inline constexpr uint8_t kMaximumLineLength = 255;

// The line being edited. Where it began on the screen and where an inserted character
// goes are rt.editorPositions, since the screen writer moves them when it scrolls.
struct LineEditorState {
    std::array<uint8_t, kMaximumLineLength + 1> lineBuffer{};
    uint8_t length = 0;        // characters in the line
    uint8_t cursorIndex = 0;   // where in the line the next character goes
    ScreenPosition end;        // the screen cell just after the last character
};

// Lets the user type and edit one line on the screen from the cursor, echoing it as
// it goes, until Enter; the line is then in rt.editor.lineBuffer, ended by a zero.
// Ctrl-C and Ctrl-Break stop the program with "*Break*".
void EditLine(runtime::Runtime& rt);

}  // namespace console
