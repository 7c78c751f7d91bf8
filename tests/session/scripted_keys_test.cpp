#include "session/scripted_keys.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/registers.h"
#include "support/test_machine.h"

namespace session {
namespace {

using platform::KeyStroke;
using std::chrono::milliseconds;

// The program looks for a key (INT 16h AH=01h) and finds none: it waits for one.
void LookForAKey(platform::Machine& machine) {
    platform::Registers r;
    r.set_ah(0x01);
    machine.Interrupt(0x16, r);
}

// The program takes the key waiting (INT 16h AH=00h).
void TakeTheKey(platform::Machine& machine) {
    platform::Registers r;
    machine.Interrupt(0x16, r);
}

TEST(PacedKeysTest, EachKeyOnceTheProgramHasWaitedThePaceForIt) {
    testing_support::TestMachine t;
    t.machine.cpu.ss = 0x4000;
    t.machine.cpu.sp = 0x1000;
    const KeyStroke first = KeyStroke::Key('1', 0x02);
    const KeyStroke second = KeyStroke::Key('\r', 0x1C);
    PacedKeys keys({first, second}, milliseconds(1000));
    const auto start = PacedKeys::SteadyClock::time_point{} + std::chrono::hours(1);

    EXPECT_EQ(keys.Due(t.machine, start), std::nullopt) << "the program has not waited for a key";
    EXPECT_EQ(keys.DueAt(), std::nullopt);

    LookForAKey(t.machine);
    ASSERT_TRUE(ReadyForAScriptedKey(t.machine));
    EXPECT_EQ(keys.Due(t.machine, start), std::nullopt);
    EXPECT_EQ(keys.DueAt(), start + milliseconds(1000)) << "a pace from when it started waiting";
    EXPECT_EQ(keys.Due(t.machine, start + milliseconds(999)), std::nullopt);
    EXPECT_EQ(keys.Due(t.machine, start + milliseconds(1000)), first);
    EXPECT_EQ(keys.DueAt(), std::nullopt);

    // Its key waiting in the buffer, the program is not ready for the next.
    t.machine.PressKey(first);
    EXPECT_EQ(keys.Due(t.machine, start + milliseconds(5000)), std::nullopt);
    EXPECT_EQ(keys.DueAt(), std::nullopt);

    TakeTheKey(t.machine);
    LookForAKey(t.machine);
    const auto again = start + milliseconds(6000);
    EXPECT_EQ(keys.Due(t.machine, again), std::nullopt) << "the pace starts afresh";
    EXPECT_EQ(keys.Due(t.machine, again + milliseconds(1000)), second);

    EXPECT_EQ(keys.Due(t.machine, again + milliseconds(9000)), std::nullopt) << "used up";
    EXPECT_EQ(keys.DueAt(), std::nullopt);
}

}  // namespace
}  // namespace session
