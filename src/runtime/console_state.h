#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/run_error.h"

namespace console {

// The screen and cursor as the run-time keeps them. Rows and columns count from 1.
struct ConsoleState {
    uint8_t mode = 0;        // current BIOS video mode
    uint8_t startMode = 0;   // the mode start-up set; put back at the end
    uint8_t activePage = 0;  // page that output goes to
    uint8_t visualPage = 0;  // page that is shown
    // The cursor group, in the order of the cursor placement's five arguments.
    uint8_t row = 1;
    uint8_t column = 1;
    uint8_t cursorVisible = 0;
    uint8_t cursorStart = 6;
    uint8_t cursorStop = 7;
    uint8_t width = 80;           // 40 or 80 characters a row
    uint8_t bottomLineShown = 0;  // row 25 holds function-key labels
    uint8_t textAttribute = 0x07;
    uint8_t fillAttribute = 0x07;
    uint8_t insertMode = 0;  // the line editor inserts; the cursor shows it
};

// The cursor placement's arguments, collected one call at a time: `count` positions
// so far (0 to 5), position 1 first. Empty between statements.
struct ArgumentList {
    static constexpr uint16_t kPositions = 5;
    uint16_t count = 0;
    std::array<uint8_t, kPositions> values{};
};

// A cell of the screen, counted from 1.
struct ScreenPosition {
    uint8_t row = 1;
    uint8_t column = 1;
};

// The two screen positions of the line editor that the screen writer moves up a row
// when it scrolls, so that they keep pointing at the same text: where the line being
// edited began, and where an inserted character goes while the rest is redrawn.
struct EditorPositions {
    ScreenPosition start;
    ScreenPosition insert;
};

// The tone that waits to start (room for one), and the one that sounds.
struct ToneState {
    bool waiting = false;
    uint16_t waitingDivisor = 0;
    uint16_t waitingDuration = 0;  // in fast ticks
    uint16_t ticksLeft = 0;        // of the tone now sounding; 0 when silent
    bool keepSpeakerOn = false;    // a tone waits to follow the one sounding
    uint8_t fastTicks = 0;         // counts to 32 for the system tick
};

// The longest line the editor takes; the buffer holds one byte more for the zero
// that ends a finished line.
inline constexpr uint8_t kMaximumLineLength = 255;

// The line being edited. Where it began on the screen and where an inserted character
// goes are rt.editorPositions, since the screen writer moves them when it scrolls.
struct LineEditorState {
    std::array<uint8_t, kMaximumLineLength + 1> lineBuffer{};
    uint8_t length = 0;       // characters in the line
    uint8_t cursorIndex = 0;  // where in the line the next character goes
    ScreenPosition end;       // the screen cell just after the last character
};

// Value-type codes of converted items: the size in bytes of the stored value (3 marks a string).
enum class ValueType : uint8_t { Integer = 2, String = 3, Single = 4, Double = 8 };

// One converted item of the ValueList.
struct InputValue {
    ValueType type = ValueType::Single;
    std::array<uint8_t, 8> bytes{};  // the number as the variable takes it: its first 2, 4 or 8
    std::vector<uint8_t> text;       // a string item's characters
};

// What a prompted input keeps from one of the script's calls to the next: the prompt,
// shown again by a redo, and the values waiting for their stores.
struct PromptedInputState {
    uint16_t prompt = 0;  // offset of the prompt's string descriptor in the data segment
    uint8_t flags = 0;
    std::vector<InputValue> values;  // the ValueList, in item order
    std::size_t storesLeft = 0;
    uint16_t stringSpaceUsed = 0;                         // bytes that string stores have taken from string space
    runtime::ErrorRoutine replacedErrorVector = nullptr;  // put back once the line converts
};

// Ctrl-Break reaches the program through this flag: 0, or FFh after a break that
// nobody has consumed yet.
struct KeyboardState {
    uint8_t breakFlag = 0;
};

}  // namespace console
