#include "console/prompted_input.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/prompt_machine.h"
#include "console/screen.h"
#include "frame/private/errors.h"
#include "platform/fault.h"
#include "runtime/low_memory.h"
#include "runtime/service_scope.h"

namespace console {
namespace {

using console_testing::PromptMachine;
using Rows = std::vector<std::string>;

// The script's type codes.
constexpr uint8_t kInteger = 4;
constexpr uint8_t kSingle = 5;
constexpr uint8_t kDouble = 6;
constexpr uint8_t kString = 7;

// Where the test's variables lie in the data segment, 8 bytes apart.
constexpr uint16_t kFirstVariable = 0x0800;
constexpr uint16_t Variable(std::size_t item) { return static_cast<uint16_t>(kFirstVariable + 8 * item); }

// A statement that asks for input as the script's line 15 does: the cursor placed at
// row 24, column 1, then the prompt, the items and one store per item, each a call of
// its own.
void Ask(PromptMachine& pm, const std::vector<uint8_t>& typeCodes, uint8_t flags = 0) {
    runtime::Runtime& rt = pm.rt;
    SetCursor(rt, 24, 1);
    runtime::RunGuarded(rt, [&] { InputPrompt(rt, PromptMachine::kPrompt, flags); });
    runtime::RunGuarded(rt, [&] { InputItems(rt, typeCodes); });
    for (std::size_t item = 0; item < typeCodes.size(); ++item) {
        runtime::RunGuarded(rt, [&] { InputStore(rt, Variable(item)); });
    }
}

// The bytes of a numeric variable, in memory order, as hexadecimal digits.
std::string NumberAt(const PromptMachine& pm, std::size_t item, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X",
                      pm.machine.memory.Read8(pm.DataSegment(), static_cast<uint16_t>(Variable(item) + i)));
        text += digits;
    }
    return text;
}

// The characters a string variable's descriptor points at.
std::string StringAt(const PromptMachine& pm, std::size_t item) {
    const platform::Memory& m = pm.machine.memory;
    const uint16_t length = m.Read16(pm.DataSegment(), Variable(item));
    const uint16_t at = m.Read16(pm.DataSegment(), static_cast<uint16_t>(Variable(item) + 2));
    std::string text;
    for (uint16_t i = 0; i < length; ++i) {
        text += static_cast<char>(m.Read8(pm.DataSegment(), static_cast<uint16_t>(at + i)));
    }
    return text;
}

int StoredBytes(uint8_t typeCode) {
    switch (typeCode) {
        case kInteger: return 2;
        case kDouble: return 8;
        default: return 4;
    }
}

TEST(PromptedInputTest, NumbersAreConvertedOrAskedForAgain) {
    struct Row {
        const char* name;
        std::vector<uint8_t> items;
        std::string keys;
        Rows screen;                      // rows from the first that holds text
        std::vector<std::string> values;  // the bytes stored, per item
    };
    const Row rows[] = {
        {"the typing starts in column 16", {kSingle}, "12.5{Enter}", {"press any key? 12.5"}, {"00004884"}},
        {"Enter at once stores zero", {kSingle}, "{Enter}", {"press any key?"}, {"00000000"}},
        {"blanks around a number", {kSingle}, " 12 {Enter}", {"press any key?  12"}, {"00004084"}},
        {"a comma after the last item",
         {kSingle},
         "12,{Enter}3{Enter}",
         {"press any key? 12,", "?Redo from start", "press any key? 3"},
         {"00004082"}},
        {"a letter after the number",
         {kSingle},
         "12 x{Enter}3{Enter}",
         {"press any key? 12 x", "?Redo from start", "press any key? 3"},
         {"00004082"}},
        {"text that is no number",
         {kSingle},
         "abc{Enter}3{Enter}",
         {"press any key? abc", "?Redo from start", "press any key? 3"},
         {"00004082"}},
        {"the 01h of Ctrl-PgDn is no number",
         {kSingle},
         "{Ctrl-PgDn}{Enter}3{Enter}",
         {"press any key? \xE2\x98\xBA", "?Redo from start", "press any key? 3"},
         {"00004082"}},
        {"1E39 overflows",
         {kSingle},
         "1E39{Enter}3{Enter}",
         {"press any key? 1E39", "Overflow", "?Redo from start", "press any key? 3"},
         {"00004082"}},
        {"two overflows in a row",
         {kSingle},
         "1E39{Enter}-1E40{Enter}3{Enter}",
         {"press any key? 1E39", "Overflow", "?Redo from start", "press any key? -1E40", "Overflow", "?Redo from start",
          "press any key? 3"},
         {"00004082"}},
        {"too few, none and too many items for two",
         {kSingle, kSingle},
         "{Enter}5{Enter}5,6,7{Enter}5,6{Enter}",
         {"press any key?", "?Redo from start", "press any key? 5", "?Redo from start", "press any key? 5,6,7",
          "?Redo from start", "press any key? 5,6"},
         {"00002083", "00004083"}},
        {"blanks before and after each of two numbers",
         {kSingle, kSingle},
         " 5 , 6 {Enter}",
         {"press any key?  5 , 6"},
         {"00002083", "00004083"}},
        {"an empty item is 0", {kSingle, kSingle}, ",5{Enter}", {"press any key? ,5"}, {"00000000", "00002083"}},
        {"an overflow in the second item redoes both",
         {kSingle, kSingle},
         "7,1E39{Enter}1,2{Enter}",
         {"press any key? 7,1E39", "Overflow", "?Redo from start", "press any key? 1,2"},
         {"00000081", "00000082"}},
        {"an integer rounds half away from zero", {kInteger}, "2.5{Enter}", {"press any key? 2.5"}, {"0300"}},
        {"an integer out of range overflows",
         {kInteger},
         "40000{Enter}-32768{Enter}",
         {"press any key? 40000", "Overflow", "?Redo from start", "press any key? -32768"},
         {"0080"}},
        {"a double", {kDouble}, "0.1{Enter}", {"press any key? 0.1"}, {"CDCCCCCCCCCC4C7D"}},
        {"an integer, a single and a double",
         {kInteger, kSingle, kDouble},
         "1,2,3{Enter}",
         {"press any key? 1,2,3"},
         {"0100", "00000082", "0000000000004082"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PromptMachine pm;
        pm.Type(row.keys);
        const uint16_t stack = pm.machine.cpu.sp;
        Ask(pm, row.items);
        EXPECT_EQ(pm.Transcript(), row.screen);
        EXPECT_EQ(pm.Cursor(), std::make_pair(24, 1)) << "each line ends with a new line";
        for (std::size_t item = 0; item < row.items.size(); ++item) {
            EXPECT_EQ(NumberAt(pm, item, StoredBytes(row.items[item])), row.values[item]) << "item " << item;
        }
        EXPECT_EQ(pm.machine.cpu.sp, stack) << "redoes leave nothing on the stack";
        EXPECT_EQ(pm.rt.frame.errorVector, &frame::DispatchError);
        EXPECT_TRUE(pm.rt.input.values.empty()) << "the last store discards the ValueList";
        EXPECT_TRUE(pm.keys.empty()) << "every key was used";
    }
}

TEST(PromptedInputTest, StringsAreTakenAsTyped) {
    struct Row {
        const char* name;
        std::vector<uint8_t> items;
        std::string keys;
        std::vector<std::string> texts;  // "" for a numeric item
        bool redone;
    };
    const Row rows[] = {
        {"a quoted item keeps its comma", {kString, kString}, "\"a, b\",  Hello  {Enter}", {"a, b", "Hello"}, false},
        {"trailing spaces are dropped, case is kept", {kString}, "  MiXed Case  {Enter}", {"MiXed Case"}, false},
        {"a quote without its end runs to the end of the line", {kString}, "\"abc , d{Enter}", {"abc , d"}, false},
        {"an empty line is an empty string", {kString}, "{Enter}", {""}, false},
        {"a string and then a number", {kString, kSingle}, "x y,7{Enter}", {"x y", ""}, false},
        {"text after a closing quote", {kString}, "\"a\"b{Enter}ok{Enter}", {"ok"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PromptMachine pm;
        pm.Type(row.keys);
        Ask(pm, row.items);
        for (std::size_t item = 0; item < row.items.size(); ++item) {
            if (row.items[item] == kString) {
                EXPECT_EQ(StringAt(pm, item), row.texts[item]) << "item " << item;
            }
        }
        const Rows screen = pm.Transcript();
        EXPECT_EQ(screen.size() > 1 && screen[1] == "?Redo from start", row.redone);
    }
    PromptMachine pm;
    pm.Type("x y,7{Enter}");
    Ask(pm, {kString, kSingle});
    EXPECT_EQ(NumberAt(pm, 1, 4), "00006083");
}

// Records the error that reaches errorVector.
runtime::RunError lastError{};
void RecordError(runtime::Runtime&, runtime::RunError code, platform::FarAddress) { lastError = code; }

TEST(PromptedInputTest, AStringThatDoesNotFitInStringSpaceIsAnError) {
    PromptMachine pm;
    pm.rt.frame.stringSpaceEnd = static_cast<uint16_t>(pm.rt.frame.stringSpaceStart + 5);
    pm.Type("abc,de,f{Enter}");
    SetCursor(pm.rt, 24, 1);
    const std::vector<uint8_t> items = {kString, kString, kString};
    runtime::RunGuarded(pm.rt, [&] { InputPrompt(pm.rt, PromptMachine::kPrompt, 0); });
    runtime::RunGuarded(pm.rt, [&] { InputItems(pm.rt, items); });
    pm.rt.frame.errorVector = RecordError;
    EXPECT_TRUE(runtime::RunGuarded(pm.rt, [&] { InputStore(pm.rt, Variable(0)); }));
    EXPECT_TRUE(runtime::RunGuarded(pm.rt, [&] { InputStore(pm.rt, Variable(1)); })) << "exactly full";
    EXPECT_FALSE(runtime::RunGuarded(pm.rt, [&] { InputStore(pm.rt, Variable(2)); }));
    EXPECT_EQ(lastError, runtime::RunError::OutOfStringSpace);
    EXPECT_EQ(StringAt(pm, 0), "abc");
    EXPECT_EQ(StringAt(pm, 1), "de");
}

TEST(PromptedInputTest, TheFlagsLeaveOutTheQuestionMarkOrTheNewLine) {
    struct Row {
        const char* name;
        uint8_t flags;
        Rows screen;
        std::pair<int, int> cursor;
    };
    const Row rows[] = {
        {"bit 1: no question mark", kNoQuestionMark, {"press any key12"}, {24, 1}},
        {"bit 0: the cursor stays on the input line", kNoNewLineAfterEnter, {"press any key? 12"}, {24, 18}},
        {"both", kNoQuestionMark | kNoNewLineAfterEnter, {"press any key12"}, {24, 16}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PromptMachine pm;
        pm.Type("x{Enter}12{Enter}");
        Ask(pm, {kSingle}, row.flags);
        const Rows screen = pm.Transcript();
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(screen.back(), row.screen.back()) << "the prompt of the redo shows the same flags";
        EXPECT_EQ(pm.Cursor(), row.cursor);
        EXPECT_EQ(NumberAt(pm, 0, 4), "00004084");
    }
}

TEST(PromptedInputTest, OverflowsGoToTheInputsOwnRoutineWhileItRuns) {
    PromptMachine pm;
    pm.Type("1{Enter}");
    SetCursor(pm.rt, 24, 1);
    pm.rt.frame.currentOutput = 2;  // left on a file: the prompt still goes to the console
    runtime::RunGuarded(pm.rt, [&] { InputPrompt(pm.rt, PromptMachine::kPrompt, 0); });
    EXPECT_EQ(pm.rt.frame.errorVector, &InputOverflow);
    EXPECT_EQ(pm.rt.frame.currentOutput, 0);
    EXPECT_EQ(pm.Transcript(), Rows{"press any key? 1"});
    const std::vector<uint8_t> items = {kSingle};
    runtime::RunGuarded(pm.rt, [&] { InputItems(pm.rt, items); });
    EXPECT_EQ(pm.rt.frame.errorVector, &frame::DispatchError);
}

TEST(PromptedInputTest, ABreakStopsAtTheFirstKeyReadBeforeKeysTypedInTheMeantime) {
    struct Row {
        const char* name;
        const char* typedAhead;  // while the picture loads
        const char* typed;       // at the prompt
        Rows screen;
        bool keysLeftInBuffer;
    };
    const Row rows[] = {
        {"Ctrl-Break typed ahead", "{Ctrl-Break}12{Enter}", "", {"press any key?", "*Break*"}, true},
        {"Ctrl-C typed ahead", "{Ctrl-C}12{Enter}", "", {"press any key?", "*Break*"}, true},
        {"Ctrl-Break at the prompt", "", "12{Ctrl-Break}34{Enter}", {"press any key? 12", "*Break*"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PromptMachine pm;
        pm.TypeAhead(row.typedAhead);
        pm.Type(row.typed);
        EXPECT_THROW(Ask(pm, {kSingle}), platform::ProgramTerminated);
        EXPECT_EQ(pm.Transcript(), row.screen);
        EXPECT_EQ(pm.machine.bios.KeyBufferEmpty(), !row.keysLeftInBuffer);
        EXPECT_EQ(pm.rt.keyboard.breakFlag, 0);
        EXPECT_EQ(NumberAt(pm, 0, 4), "00000000") << "nothing stored";
        EXPECT_EQ(pm.machine.memory.Read8(0, runtime::low_memory::kEndStatus), runtime::low_memory::kEndStatusError);
    }
}

}  // namespace
}  // namespace console
