#include "console/private/keyboard.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "keys/key_forms.h"
#include "keys/private/text_keys.h"
#include "platform/keystroke.h"
#include "support/test_machine.h"

namespace console {
namespace {

namespace pc_key = platform::pc_key;

using platform::KeyStroke;

// Keys pressed before the program reads any, as while a picture loads: each goes
// through INT 9 into the BIOS buffer.
void PressAhead(testing_support::TestRuntime& t, const std::vector<KeyStroke>& keys) {
    for (const KeyStroke key : keys) t.machine.PressKey(key);
    while (!t.machine.keyboard.Idle()) t.machine.Poll();
}

TEST(KeyboardTest, ExtendedKeysTranslateToEditorCodes) {
    struct Row {
        const char* name;
        KeyStroke key;
        uint8_t code;
    };
    const Row rows[] = {
        {"Left", pc_key::kLeft, 0x1D},
        {"Right", pc_key::kRight, 0x1C},
        {"Home", pc_key::kHome, 0x0B},
        {"End", pc_key::kEnd, 0x0E},
        {"Ins", pc_key::kIns, 0x12},
        {"Del", pc_key::kDel, 0x7F},
        {"Up", pc_key::kUp, 0x1E},
        {"Down", pc_key::kDown, 0x1F},
        {"Ctrl-Left", pc_key::kCtrlLeft, 0x02},
        {"Ctrl-Right", pc_key::kCtrlRight, 0x06},
        {"Ctrl-End", pc_key::kCtrlEnd, 0x05},
        {"Ctrl-Home", pc_key::kCtrlHome, 0x0C},
        {"Ctrl-PgDn", pc_key::kCtrlPgDn, 0x01},
        {"Enter with character code 0", KeyStroke::Key(0x00, 0x1C), 0x0A},
        {"F1", pc_key::FunctionKey(1), 0x00},
        {"F10", pc_key::FunctionKey(10), 0x00},
        {"PgUp", pc_key::kPgUp, 0x00},
        {"Alt-A", keys::AltLetterKey('A'), 0x00},
        {"Shift-Tab", pc_key::kShiftTab, 0x00},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.key.character, 0) << row.name << " is an extended key";
        EXPECT_EQ(ExtendedKeyCode(row.key.scan), row.code) << row.name;
    }
}

TEST(KeyboardTest, KeysComeFromTheBiosUnchanged) {
    struct Row {
        const char* name;
        KeyStroke key;
    };
    const Row rows[] = {
        {"a letter", KeyStroke::Key('a', 0x1E)},  {"Enter", pc_key::kEnter},
        {"Left, an extended key", pc_key::kLeft}, {"F1", pc_key::FunctionKey(1)},
        {"Alt-A", keys::AltLetterKey('A')},       {"a code typed on the keypad", keys::AltKeypadKey(0xE1)},
    };
    for (const Row& row : rows) {
        testing_support::TestRuntime t;
        t.keys.push_back(row.key);
        EXPECT_EQ(ReadKey(t.rt), (Key{row.key.character, row.key.scan})) << row.name;
        EXPECT_TRUE(t.machine.bios.KeyBufferEmpty()) << row.name;
    }
}

TEST(KeyboardTest, CtrlCIsCharacterThreeAndLeavesTheBreakFlag) {
    testing_support::TestRuntime t;
    t.keys.push_back(keys::CtrlLetterKey('C'));
    EXPECT_EQ(ReadKey(t.rt).character, kBreakCharacter);
    EXPECT_EQ(t.rt.keyboard.breakFlag, 0);
}

TEST(KeyboardTest, APendingBreakComesBeforeTheKeysWaiting) {
    testing_support::TestRuntime t;
    PressAhead(t, {KeyStroke::Key('1', 0x02), KeyStroke::Key('2', 0x03)});
    t.rt.keyboard.breakFlag = 0xFF;

    EXPECT_TRUE(PeekKey(t.rt));
    EXPECT_EQ(ReadKey(t.rt).character, kBreakCharacter);
    EXPECT_EQ(t.rt.keyboard.breakFlag, 0) << "reported once";
    EXPECT_FALSE(t.machine.bios.KeyBufferEmpty()) << "the keys stay in the buffer";
    EXPECT_EQ(ReadKey(t.rt), (Key{'1', 0x02}));
    EXPECT_EQ(ReadKey(t.rt), (Key{'2', 0x03}));
}

TEST(KeyboardTest, PeekKeyTakesNothing) {
    testing_support::TestRuntime t;
    EXPECT_FALSE(PeekKey(t.rt)) << "nothing waiting";
    PressAhead(t, {KeyStroke::Key('x', 0x2D)});
    EXPECT_TRUE(PeekKey(t.rt));
    EXPECT_TRUE(PeekKey(t.rt));
    EXPECT_EQ(ReadKey(t.rt), (Key{'x', 0x2D}));
    EXPECT_FALSE(PeekKey(t.rt));
}

// A front end that lets timer ticks pass before it presses the one key, and counts how
// often the program asked it to wait.
class SlowTypist final : public platform::Host {
public:
    explicit SlowTypist(platform::VirtualClock& clock) : clock_(clock) {}
    void Present(const platform::Machine&) override {}
    void Wait(platform::Machine& machine, uint64_t deadline) override {
        ++waits;
        if (waits == kWaitsBeforeKey) {
            machine.PressKey(KeyStroke::Key('k', 0x25));
            return;
        }
        clock_.AdvanceTo(deadline);
    }

    static constexpr int kWaitsBeforeKey = 5;
    int waits = 0;

private:
    platform::VirtualClock& clock_;
};

TEST(KeyboardTest, TheWaitForAKeyHaltsBetweenPolls) {
    platform::VirtualClock clock;
    SlowTypist typist(clock);
    platform::Machine machine({}, clock, typist);
    runtime::Runtime rt(machine, 0x0110);
    machine.cpu.ss = 0x2000;
    machine.cpu.sp = 0xFFF0;

    EXPECT_EQ(ReadKey(rt), (Key{'k', 0x25}));
    EXPECT_EQ(typist.waits, SlowTypist::kWaitsBeforeKey) << "one halt per empty poll, each until an interrupt";
    EXPECT_GT(clock.Now(), 0u) << "timer ticks passed while it waited";
}

}  // namespace
}  // namespace console
