#include "console/screen.h"

#include <array>
#include <optional>

#include "console/tone.h"
#include "platform/bios_calls.h"
#include "platform/bios_data_area.h"
#include "platform/text_modes.h"

namespace console {
namespace {

using runtime::Runtime;
namespace bda = platform::bda;
namespace int10 = platform::int10;

// Rows 1 to 24 scroll; row 25, the bottom line, never does.
constexpr uint8_t kScrollRows = 24;
constexpr uint8_t kBottomRow = 25;

// The codes the screen writer acts on instead of writing them.
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kCursorRight = 0x1C;
constexpr uint8_t kCursorLeft = 0x1D;

constexpr uint8_t kTabStops = 8;
// The line editor shows insert mode with a cursor from scan line 4 down.
constexpr uint8_t kInsertCursorStart = 4;

struct ModeChoice {
    uint8_t mode;   // the mode set
    uint8_t width;  // characters a row
};

// ModeTable, by the BIOS mode found at start. The graphics modes give way to the text
// mode of the same width, so the program always runs in a text mode.
constexpr auto kModeTable = std::to_array<ModeChoice>({
    {0, 40},  // 0: 40x25 text, grey
    {1, 40},  // 1: 40x25 text, colour
    {2, 80},  // 2: 80x25 text, grey
    {3, 80},  // 3: 80x25 text, colour
    {0, 40},  // 4: 320x200 graphics
    {0, 40},  // 5: 320x200 graphics, grey
    {2, 80},  // 6: 640x200 graphics
    {7, 80},  // 7: 80x25 text, monochrome adapter
});
static_assert(kModeTable.size() == 8);
// A later adapter's mode beyond the table gets the 80-column colour text mode.
constexpr ModeChoice kModeBeyondTable{3, 80};

// The BIOS cursor of the active page to a cell counted from 1.
void PutBiosCursor(Runtime& rt, uint8_t row, uint8_t column) {
    int10::SetCursorPosition(rt.machine, rt.console.activePage, static_cast<uint8_t>(row - 1),
                             static_cast<uint8_t>(column - 1));
}

// `count` copies of a character at the BIOS cursor of the active page.
void WriteAtBiosCursor(Runtime& rt, uint8_t code, uint8_t attribute, uint16_t count) {
    int10::WriteCharacterAndAttribute(rt.machine, rt.console.activePage, code, attribute, count);
}

// INT 10h AH=06h over rows 1 to `bottomRow`, columns 1 to `columns`; 0 lines blanks
// the window. The BIOS scrolls the page whose start offset 0040:004E holds, so in the
// colour modes that word names the active page during the call and the shown page
// after it. Mode 7 has one page and the word is left alone.
void ScrollWindow(Runtime& rt, uint8_t lines, uint8_t bottomRow, uint8_t columns) {
    const ConsoleState& c = rt.console;
    platform::Memory& memory = rt.machine.memory;
    const std::optional<platform::TextMode> mode = platform::TextModeOf(c.mode);
    const bool pagedMode = mode && !mode->Monochrome();
    const uint16_t pageBytes = mode ? mode->pageBytes : 0;
    if (pagedMode) memory.Write16(bda::kSegment, bda::kPageStart, static_cast<uint16_t>(c.activePage * pageBytes));
    int10::ScrollUp(rt.machine, lines, c.fillAttribute, static_cast<uint8_t>(bottomRow - 1),
                    static_cast<uint8_t>(columns - 1));
    if (pagedMode) memory.Write16(bda::kSegment, bda::kPageStart, static_cast<uint16_t>(c.visualPage * pageBytes));
}

// The BIOS cursor is sent again first, so that the shape change finds it in place.
void SetCursorShape(Runtime& rt, bool visible) {
    const ConsoleState& c = rt.console;
    PutBiosCursor(rt, c.row, c.column);
    const uint8_t start = c.insertMode ? kInsertCursorStart : c.cursorStart;
    int10::SetCursorType(rt.machine, {start, !visible}, c.cursorStop);
}

// Column 1 of the next row. Below row 24 that means scrolling rows 1 to 24, and the
// line editor's two positions move up with the text they point at, unless the line
// being edited began on the top row.
void NewLine(Runtime& rt) {
    ConsoleState& c = rt.console;
    uint8_t row = c.row;
    if (row < kScrollRows) {
        ++row;
    } else {
        ScrollUp(rt);
        row = kScrollRows;
        EditorPositions& editor = rt.editorPositions;
        if (editor.start.row >= 2) {
            --editor.start.row;
            --editor.insert.row;
        }
    }
    SetCursor(rt, row, 1);
}

// The cursor never rests beyond the last column: from there it goes to a new line.
void MoveRight(Runtime& rt) {
    const ConsoleState& c = rt.console;
    if (c.column < c.width) {
        SetCursor(rt, c.row, static_cast<uint8_t>(c.column + 1));
    } else {
        NewLine(rt);
    }
}

void MoveLeft(Runtime& rt) {
    const ConsoleState& c = rt.console;
    if (c.column > 1) {
        SetCursor(rt, c.row, static_cast<uint8_t>(c.column - 1));
    } else if (c.row > 1) {
        SetCursor(rt, static_cast<uint8_t>(c.row - 1), c.width);
    }
}

// Output that lands on the screen whatever file or device is current, for as long as
// the object lives.
class ConsoleOutput {
public:
    explicit ConsoleOutput(Runtime& rt) : frame_(rt.frame), previous_(rt.frame.currentOutput) {
        frame_.currentOutput = 0;
    }
    ~ConsoleOutput() { frame_.currentOutput = previous_; }
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

private:
    runtime::RuntimeFrame& frame_;
    uint8_t previous_;
};

ModeChoice StartChoice(uint8_t foundMode) {
    return foundMode < kModeTable.size() ? kModeTable[foundMode] : kModeBeyondTable;
}

}  // namespace

uint8_t StartMode(uint8_t foundMode) { return StartChoice(foundMode).mode; }

void InitScreen(Runtime& rt) {
    ConsoleState& c = rt.console;
    const ModeChoice choice = StartChoice(int10::GetVideoMode(rt.machine));

    // Set even when it is the mode shown already: setting it clears the screen.
    int10::SetVideoMode(rt.machine, choice.mode);

    c.mode = choice.mode;
    c.startMode = choice.mode;
    c.width = choice.width;
    SetStartCursorLines(rt);
    HideCursor(rt);
}

void SetStartCursorLines(Runtime& rt) {
    ConsoleState& c = rt.console;
    // The lines the BIOS gives the cursor when it sets the start mode.
    const platform::TextMode mode = platform::TextModeOf(c.startMode).value_or(platform::TextMode{});
    c.cursorStart = mode.cursorStartLine;
    c.cursorStop = mode.cursorEndLine;
}

void ClearScreen(Runtime& rt) {
    const ConsoleState& c = rt.console;
    ScrollWindow(rt, 0, kBottomRow, c.width == 40 ? 40 : 80);
    // The bottom line holds code 0 unless it shows the function-key labels, which
    // nothing in this program turns on.
    if (!c.bottomLineShown) {
        PutBiosCursor(rt, kBottomRow, 1);
        WriteAtBiosCursor(rt, 0x00, c.fillAttribute, c.width);
        PutBiosCursor(rt, c.row, c.column);
    }
    SetCursor(rt, 1, 1);
}

void PutChar(Runtime& rt, uint8_t code) {
    if (rt.frame.currentOutput == 0) {
        ConsolePutChar(rt, code);
    } else {
        runtime::PutFileCharacter(rt, code);
    }
}

void ConsolePutChar(Runtime& rt, uint8_t code) {
    if (code != kTab) {
        ScreenPutChar(rt, code);
        return;
    }
    // At least one space, then on to the next tab stop: columns 9, 17, 25 and so on.
    do {
        PutChar(rt, ' ');
    } while ((rt.console.column - 1) % kTabStops != 0);
}

void ScreenPutChar(Runtime& rt, uint8_t code) {
    const ConsoleState& c = rt.console;
    switch (code) {
        case kBell: Beep(rt); break;
        case kLineFeed:
        case kCarriageReturn: NewLine(rt); break;
        case kFormFeed: ClearScreen(rt); break;
        case kCursorRight: MoveRight(rt); break;
        case kCursorLeft: MoveLeft(rt); break;
        default:
            // The BIOS write leaves its cursor where it is; this writer moves it.
            PutBiosCursor(rt, c.row, c.column);
            WriteAtBiosCursor(rt, code, c.textAttribute, 1);
            MoveRight(rt);
            break;
    }
}

void SetCursor(Runtime& rt, uint8_t row, uint8_t column) {
    rt.console.row = row;
    rt.console.column = column;
    PutBiosCursor(rt, row, column);
}

void ShowCursor(Runtime& rt) { SetCursorShape(rt, true); }

void HideCursor(Runtime& rt) { SetCursorShape(rt, false); }

void ScrollUp(Runtime& rt) { ScrollWindow(rt, 1, kScrollRows, rt.console.width); }

void PutNewLine(Runtime& rt) {
    // The screen makes a new line of the CR alone; a file decides for itself.
    if (rt.frame.currentOutput == 0) {
        ConsolePutChar(rt, kCarriageReturn);
    } else {
        runtime::PutFileNewLine(rt);
    }
}

void PutString(Runtime& rt, uint16_t descriptor) {
    const platform::Memory& memory = rt.machine.memory;
    const uint16_t segment = rt.frame.dataSegment;
    const uint16_t length = memory.Read16(segment, descriptor);
    const uint16_t text = memory.Read16(segment, static_cast<uint16_t>(descriptor + 2));
    for (uint16_t i = 0; i < length; ++i) PutChar(rt, memory.Read8(segment, static_cast<uint16_t>(text + i)));
}

void ReportNewLine(Runtime& rt) {
    const ConsoleOutput console(rt);
    PutNewLine(rt);
}

void ReportChar(Runtime& rt, uint8_t code) {
    const ConsoleOutput console(rt);
    PutChar(rt, code);
}

void ReportText(Runtime& rt, std::span<const uint8_t> text) {
    const ConsoleOutput console(rt);
    for (const uint8_t stored : text) {
        PutChar(rt, stored & 0x7F);
        if (stored & 0x80) break;  // the last character of the text
    }
}

void ReportHexByte(Runtime& rt, uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    ReportChar(rt, static_cast<uint8_t>(kDigits[value >> 4]));
    ReportChar(rt, static_cast<uint8_t>(kDigits[value & 0x0F]));
}

void ReportDecimal(Runtime& rt, uint16_t value) {
    std::array<uint8_t, 5> digits{};  // 65535 has five
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    while (count > 0) ReportChar(rt, digits[--count]);
}

}  // namespace console
