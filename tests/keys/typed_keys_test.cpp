#include "keys/typed_keys.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keys/private/text_keys.h"
#include "platform/bios_calls.h"
#include "platform/bios_data_area.h"
#include "support/test_machine.h"

namespace keys {
namespace {

using platform::KeyStroke;
namespace bda = platform::bda;

// A machine whose keys come from a TypedKeys and whose program reads them as they
// come: what it learns, in order, is `seen`: each key read, and "break" when the
// BIOS called INT 1Bh.
struct TypingRig {
    TypingRig() {
        constexpr platform::FarAddress kBreakHook{0x3000, 0x0020};
        t.machine.RegisterRoutine(kBreakHook, "break", [this](platform::Registers&) { seen.push_back("break"); });
        t.machine.SetVector(0x1B, kBreakHook);
        t.machine.EnableInterrupts();
    }

    // The program takes every key there is, one at a time as the front end presses
    // them, until a round in which nothing comes.
    void ReadAll() {
        for (bool happened = true; happened;) {
            const std::size_t before = seen.size();
            happened = typed.PressNext(t.machine);
            t.machine.Poll();
            while (const std::optional<platform::int16::BiosKey> key = platform::int16::PeekKey(t.machine)) {
                (void)platform::int16::ReadKey(t.machine);
                seen.push_back(std::string(1, static_cast<char>(key->character)));
            }
            happened = happened || seen.size() != before;
        }
    }

    testing_support::TestMachine t;
    TypedKeys typed;
    std::vector<std::string> seen;
};

void TypeText(TypingRig& rig, const std::string& text) {
    for (const char c : text) rig.typed.Type(rig.t.machine, KeyForAscii(static_cast<uint8_t>(c)));
}

TEST(TypedKeysTest, KeysArePressedOneAtATimeAsTheProgramTakesThem) {
    TypingRig rig;
    TypeText(rig, std::string(30, '7'));  // twice what the BIOS's buffer holds
    EXPECT_TRUE(rig.typed.PressNext(rig.t.machine));
    EXPECT_FALSE(rig.typed.PressNext(rig.t.machine)) << "not before the BIOS took the one pressed";
    rig.t.machine.Poll();
    EXPECT_FALSE(rig.typed.PressNext(rig.t.machine)) << "not before the program read it from the buffer";
    rig.ReadAll();
    EXPECT_EQ(rig.seen, std::vector<std::string>(30, "7"));
}

// Every source of Ctrl-Break reaches the machine one of these two ways: a key the
// front end's key table made Ctrl-Break (the window's and the page's Ctrl+Pause, the
// page's button, {Ctrl-Break}), or a break from outside the keyboard (SIGINT, the
// terminal's Ctrl-C).
struct BreakSource {
    const char* name;
    std::function<void(TypedKeys&, platform::Machine&)> press;
};

const BreakSource kBreakSources[] = {
    {"a key that is Ctrl-Break", [](TypedKeys& typed, platform::Machine& m) { typed.Type(m, KeyStroke::CtrlBreak()); }},
    {"a break from outside the keyboard", [](TypedKeys& typed, platform::Machine& m) { typed.Break(m); }},
};

TEST(TypedKeysTest, CtrlBreakGoesAheadOfTheKeysTypedBeforeItAndTheyFollow) {
    for (const BreakSource& source : kBreakSources) {
        SCOPED_TRACE(source.name);
        TypingRig rig;
        TypeText(rig, "12");
        source.press(rig.typed, rig.t.machine);
        TypeText(rig, "3");
        rig.ReadAll();
        EXPECT_EQ(rig.seen, (std::vector<std::string>{"break", "1", "2", "3"}));
        EXPECT_NE(rig.t.machine.memory.Read8(bda::kSegment, bda::kBreakFlag) & 0x80, 0);
    }
}

TEST(TypedKeysTest, CtrlBreakComesAfterAKeyAlreadyPressed) {
    // A key the keyboard has already sent cannot be overtaken; the rest can.
    for (const BreakSource& source : kBreakSources) {
        SCOPED_TRACE(source.name);
        TypingRig rig;
        TypeText(rig, "12");
        ASSERT_TRUE(rig.typed.PressNext(rig.t.machine));
        source.press(rig.typed, rig.t.machine);
        rig.ReadAll();
        EXPECT_EQ(rig.seen, (std::vector<std::string>{"break", "1", "2"}))
            << "the BIOS files the 1 and then calls INT 1Bh, before the program reads the 1";
    }
}

}  // namespace
}  // namespace keys
