#include "console/private/line_editor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/prompt_machine.h"
#include "console/screen.h"
#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "runtime/low_memory.h"

namespace console {
namespace {

using console_testing::PromptMachine;

const std::vector<long> kNoTone;
const std::vector<long> kRefusal = {1000, 500};
const std::vector<long> kBell = {800};

// The editor as a prompt runs it: "press any key? " from row 24, column 1, then the
// line, so that the typing starts in column 16.
void EditAtPrompt(PromptMachine& pm) {
    SetCursor(pm.rt, 24, 1);
    for (const char c : std::string_view("press any key? ")) PutChar(pm.rt, static_cast<uint8_t>(c));
    EditLine(pm.rt);
}

std::string Line(const PromptMachine& pm) {
    const LineEditorState& ed = pm.rt.editor;
    return {ed.lineBuffer.begin(), ed.lineBuffer.begin() + ed.length};
}

std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

TEST(LineEditorTest, KeysEditTheLine) {
    struct Row {
        const char* name;
        std::string keys;
        std::string line;
        const char* row24;  // nullptr: not checked
        int column;         // of the cursor on row 24 once Enter is pressed
        const std::vector<long>& tones;
    };
    const std::string kFull = Repeat('a', 255);
    const Row rows[] = {
        {"typing echoes from column 16", "12345{Enter}", "12345", "press any key? 12345", 21, kNoTone},
        {"left arrow three times then Enter keeps the line", "12345{Left}{Left}{Left}{Enter}", "12345",
         "press any key? 12345", 18, kNoTone},
        {"left arrow at the start does nothing", "{Left}1{Enter}", "1", "press any key? 1", 17, kNoTone},
        {"right arrow moves over the line", "123{Left}{Left}{Right}x{Enter}", "12x", "press any key? 12x", 19, kNoTone},
        {"right arrow at the end does nothing", "12{Right}3{Enter}", "123", "press any key? 123", 19, kNoTone},
        {"a character overwrites at the cursor", "12345{Left}{Left}ab{Enter}", "123ab", "press any key? 123ab", 21,
         kNoTone},
        {"Esc blanks the line and starts again where it began", "123{Esc}45{Enter}", "45", "press any key? 45", 18,
         kNoTone},
        {"Ins inserts at the cursor", "12345{Left}{Left}{Ins}ab{Enter}", "123ab45", "press any key? 123ab45", 21,
         kNoTone},
        {"Ctrl-R inserts as Ins does", "12345{Left}{Left}{Ctrl-R}ab{Enter}", "123ab45", "press any key? 123ab45", 21,
         kNoTone},
        {"Ins twice is overwrite again", "12345{Left}{Left}{Ins}{Ins}ab{Enter}", "123ab", "press any key? 123ab", 21,
         kNoTone},
        {"a tab inserted inside the line", "ab{Left}{Ins}{Tab}{Enter}", "a       b", "press any key? a       b", 24,
         kNoTone},
        {"End goes to the end of the line", "12345{Left}{Left}{Left}{End}6{Enter}", "123456", "press any key? 123456",
         22, kNoTone},
        {"Ctrl-N goes to the end as End does", "12345{Left}{Left}{Left}{Ctrl-N}6{Enter}", "123456",
         "press any key? 123456", 22, kNoTone},
        {"Ctrl-E erases to the end of the line", "12345{Left}{Left}{Left}{Ctrl-E}{Enter}", "12", "press any key? 12",
         18, kNoTone},
        {"Ctrl-End erases as Ctrl-E does", "12345{Left}{Left}{Left}{Ctrl-End}{Enter}", "12", "press any key? 12", 18,
         kNoTone},
        {"Ctrl-E moves the end of the line to the cursor", "12345{Left}{Left}{Left}{Ctrl-E}{End}x{Enter}", "12x",
         "press any key? 12x", 19, kNoTone},
        {"typing after an erase grows the line again", "12345{Left}{Left}{Left}{Ctrl-E}x{Left}{End}y{Enter}", "12xy",
         "press any key? 12xy", 20, kNoTone},
        {"Backspace deletes to the left", "12345{Left}{Left}{Backspace}{Enter}", "1245", "press any key? 1245", 18,
         kNoTone},
        {"Backspace at the end", "123{Backspace}{Enter}", "12", "press any key? 12", 18, kNoTone},
        {"Backspace at the start of the line deletes nothing", "12{Left}{Left}{Backspace}{Enter}", "12",
         "press any key? 12", 16, kNoTone},
        {"Backspace in column 16 with an empty line is silent", "{Backspace}{Enter}", "", "press any key?", 16,
         kNoTone},
        {"Del deletes at the cursor", "12345{Left}{Left}{Del}{Enter}", "1235", "press any key? 1235", 19, kNoTone},
        {"Del at the end does nothing", "123{Del}{Enter}", "123", "press any key? 123", 19, kNoTone},
        {"Del moves the end of the line back", "12345{Left}{Left}{Left}{Del}{End}x{Enter}", "1245x",
         "press any key? 1245x", 21, kNoTone},
        {"Del moves an end in column 1 to the last column of the row above",
         Repeat('x', 65) + "{Left}{Left}{Del}{End}z{Enter}", Repeat('x', 64) + "z", "", 1, kNoTone},
        {"a tab in column 16 gives 8 spaces", "{Tab}1{Enter}", "        1", "press any key?         1", 25, kNoTone},
        {"a tab in column 17 gives 7 spaces", "1{Tab}2{Enter}", "1       2", "press any key? 1       2", 25, kNoTone},
        {"Ctrl-PgDn enters the character 01h", "{Ctrl-PgDn}{Enter}", "\x01", "press any key? \xE2\x98\xBA", 17,
         kNoTone},
        {"a BEL sounds, counts in the line and does not move the cursor", "{Ctrl-G}1{Enter}",
         "\x07"
         "1",
         "press any key? 1", 17, kBell},
        {"Up is refused with the two tones", "1{Up}2{Enter}", "12", "press any key? 12", 18, kRefusal},
        {"Home is refused with the two tones", "{Home}{Enter}", "", "press any key?", 16, kRefusal},
        {"255 characters fill the line", kFull + "{Enter}", kFull, nullptr, 31, kNoTone},
        {"the 256th character is refused", kFull + "x{Enter}", kFull, nullptr, 31, kRefusal},
        {"a character inserted into the full line is refused", kFull + "{Left}{Ins}x{Enter}", kFull, nullptr, 30,
         kRefusal},
        {"an insert can make the line 255 long", Repeat('a', 254) + "{Left}{Ins}x{Enter}", Repeat('a', 253) + "xa",
         nullptr, 30, kNoTone},
        {"a tab that would pass 255 characters is refused", Repeat('a', 248) + "{Tab}{Enter}", Repeat('a', 248),
         nullptr, 24, kRefusal},
        {"a tab that stays below 255 characters", Repeat('a', 247) + "{Tab}{Enter}", Repeat('a', 247) + " ", nullptr,
         24, kNoTone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PromptMachine pm;
        pm.Type(row.keys);
        EditAtPrompt(pm);
        EXPECT_EQ(Line(pm), row.line);
        EXPECT_EQ(pm.rt.editor.lineBuffer[pm.rt.editor.length], 0) << "a zero ends the line";
        if (row.row24 != nullptr) {
            EXPECT_EQ(pm.Row(24), row.row24);
        }
        EXPECT_EQ(pm.Cursor(), std::make_pair(24, row.column));
        EXPECT_EQ(pm.Tones(), row.tones);
        EXPECT_EQ(pm.rt.console.insertMode, 0) << "Enter ends insert mode";
        EXPECT_EQ(platform::bda::CursorStartLine(pm.machine.memory) & platform::bda::kCursorHidden,
                  platform::bda::kCursorHidden)
            << "the cursor is hidden once a key is taken";
    }
}

TEST(LineEditorTest, KeysTheEditorHasNoUseForAreRefused) {
    const char* const keys[] = {"{Down}",       "{Up}",     "{Home}",   "{Ctrl-Home}", "{Ctrl-Left}",
                                "{Ctrl-Right}", "{Ctrl-B}", "{Ctrl-F}", "{Ctrl-K}",    "{Ctrl-L}",
                                "{Ctrl-J}",     "{F1}",     "{F10}",    "{PgUp}",      "{Alt-X}"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        PromptMachine pm;
        pm.Type(std::string("12") + key + "{Enter}");
        EditAtPrompt(pm);
        EXPECT_EQ(Line(pm), "12");
        EXPECT_EQ(pm.Row(24), "press any key? 12");
        EXPECT_EQ(pm.Cursor(), std::make_pair(24, 18));
        EXPECT_EQ(pm.Tones(), kRefusal);
    }
}

// With the cursor in column 1 of a row, a tab is 7 spaces: 248 characters and a tab
// would make exactly 255.
TEST(LineEditorTest, ATabThatWouldMakeTheLine255IsRefused) {
    struct Row {
        const char* name;
        int characters;  // typed from row 24, column 73
        std::string line;
        const std::vector<long>& tones;
    };
    const Row rows[] = {
        {"248 in the line, a tab of 7 in column 1", 248, Repeat('a', 248), kRefusal},
        {"247 in the line, a tab of 8 in column 80", 247, Repeat('a', 247), kRefusal},
        {"240 in the line, a tab of 7 in column 73", 240, Repeat('a', 240) + Repeat(' ', 7), kNoTone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PromptMachine pm;
        SetCursor(pm.rt, 24, 73);
        pm.Type(Repeat('a', row.characters) + "{Tab}{Enter}");
        EditLine(pm.rt);
        EXPECT_EQ(Line(pm), row.line);
        EXPECT_EQ(pm.Tones(), row.tones);
    }
}

TEST(LineEditorTest, InsertModeShowsTheTallerCursorUntilAKeyEndsIt) {
    struct Row {
        const char* key;
        bool stillInserting;
    };
    const Row rows[] = {
        {"{Left}", false},   {"{Right}", false}, {"{End}", false},      {"{Ctrl-N}", false}, {"{Ctrl-End}", false},
        {"{Ctrl-E}", false}, {"{Esc}", false},   {"{Backspace}", true}, {"{Del}", true},     {"{Up}", true},
        {"{Home}", true},    {"{Ctrl-F}", true}, {"{F1}", true},        {"x", true},         {"{Tab}", true},
    };
    constexpr uint8_t kNormalCursor = 6;
    constexpr uint8_t kInsertCursor = 4;
    // Keys 0 to 7 are "12345", Left, Left, Ins; the wait for key 8 follows Ins.
    constexpr std::size_t kWaitAfterIns = 8;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        PromptMachine pm;
        // The BIOS cursor start line each time the editor waits for a key.
        std::vector<uint8_t> shapes;
        pm.onKeyWait = [&] { shapes.push_back(platform::bda::CursorStartLine(pm.machine.memory)); };
        pm.Type(std::string("12345{Left}{Left}{Ins}") + row.key + "{Enter}");
        EditAtPrompt(pm);
        ASSERT_EQ(shapes.size(), kWaitAfterIns + 2);
        EXPECT_EQ(shapes[kWaitAfterIns - 1], kNormalCursor) << "a visible cursor while waiting";
        EXPECT_EQ(shapes[kWaitAfterIns], kInsertCursor);
        EXPECT_EQ(shapes[kWaitAfterIns + 1], row.stillInserting ? kInsertCursor : kNormalCursor);
        EXPECT_EQ(pm.rt.console.insertMode, 0) << "Enter ends it";
    }
}

TEST(LineEditorTest, TheEchoThatReachesTheRightEdgeOfRow24ScrollsThePicture) {
    PromptMachine pm;
    pm.DrawPicture();
    pm.Type(Repeat('x', 65) + "yz{Enter}");
    EditAtPrompt(pm);
    EXPECT_EQ(pm.Row(1), "picture row 2");
    EXPECT_EQ(pm.Row(22), "picture row 23");
    EXPECT_EQ(pm.Row(23), "press any key? " + Repeat('x', 65));
    EXPECT_EQ(pm.Row(24), "yz");
    EXPECT_EQ(pm.Cursor(), std::make_pair(24, 3));
    EXPECT_EQ(pm.rt.editorPositions.start.row, 23) << "the start of the line went up with it";
    EXPECT_EQ(pm.rt.editorPositions.start.column, 16);
}

TEST(LineEditorTest, EscAfterAScrollBlanksTheLineWhereItNowIs) {
    PromptMachine pm;
    pm.DrawPicture();
    pm.Type(Repeat('x', 65) + "yz{Esc}1{Enter}");
    EditAtPrompt(pm);
    EXPECT_EQ(Line(pm), "1");
    EXPECT_EQ(pm.Row(22), "picture row 23");
    EXPECT_EQ(pm.Row(23), "press any key? 1");
    EXPECT_EQ(pm.Row(24), "");
    EXPECT_EQ(pm.Cursor(), std::make_pair(23, 17));
}

TEST(LineEditorTest, AnInsertWhoseRedrawScrollsComesBackToItsCharacter) {
    PromptMachine pm;
    pm.DrawPicture();
    // Row 24 fills and scrolls once; the next 79 characters end in column 79 of the new
    // row 24, so that redrawing them after an insert runs over its edge.
    pm.Type(Repeat('x', 65 + 78) + "y{Left}{Ins}i{Enter}");
    EditAtPrompt(pm);
    EXPECT_EQ(Line(pm), Repeat('x', 65 + 78) + "iy");
    EXPECT_EQ(pm.Row(1), "picture row 3") << "two scrolls";
    EXPECT_EQ(pm.Row(22), "press any key? " + Repeat('x', 65));
    EXPECT_EQ(pm.Row(23), Repeat('x', 78) + "iy");
    EXPECT_EQ(pm.Row(24), "");
    EXPECT_EQ(pm.Cursor(), std::make_pair(23, 80)) << "just after the inserted character";
    EXPECT_EQ(pm.rt.editorPositions.start.row, 22);
}

TEST(LineEditorTest, CtrlCStopsTheProgramWithBreak) {
    PromptMachine pm;
    pm.Type("12{Ctrl-C}34{Enter}");
    EXPECT_THROW(EditAtPrompt(pm), platform::ProgramTerminated);
    EXPECT_EQ(pm.Transcript(), (std::vector<std::string>{"press any key? 12", "*Break*"}));
    EXPECT_EQ(pm.machine.memory.Read8(0, runtime::low_memory::kEndStatus), runtime::low_memory::kEndStatusError);
    EXPECT_EQ(pm.keys.size(), 3u) << "no key after the break is read";
}

TEST(LineEditorTest, ABreakEndsInsertModeSoThatTheProgramEndsWithTheNormalCursor) {
    PromptMachine pm;
    pm.Type("12{Ins}{Ctrl-C}");
    EXPECT_THROW(EditAtPrompt(pm), platform::ProgramTerminated);
    EXPECT_EQ(pm.rt.console.insertMode, 0);
    EXPECT_EQ(platform::bda::CursorStartLine(pm.machine.memory), 6) << "shown, from scan line 6";
}

}  // namespace
}  // namespace console
