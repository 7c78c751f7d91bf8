#pragma once

#include <array>
#include <cstdint>

namespace console {

// The screen and cursor as the run-time keeps them. Rows and columns count from 1.
struct ConsoleState {
    uint8_t mode = 0;             // current BIOS video mode
    uint8_t startMode = 0;        // the mode start-up set; put back at the end
    uint8_t activePage = 0;       // page that output goes to
    uint8_t visualPage = 0;       // page that is shown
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
    uint8_t insertMode = 0;       // the line editor inserts; the cursor shows it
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

// Ctrl-Break reaches the program through this flag: 0, or FFh after a break that
// nobody has consumed yet.
struct KeyboardState {
    uint8_t breakFlag = 0;
};

}  // namespace console
