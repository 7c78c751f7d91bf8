#include "session/person_input.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

#include "display/pixel_renderer.h"
#include "platform/bios_calls.h"
#include "session/ending.h"
#include "support/ending_of.h"
#include "support/test_machine.h"

namespace session {
namespace {

using platform::KeyStroke;
using testing_support::EndingOf;

// Each way a person asks for a break, with the signal its ending names.
struct BreakWay {
    const char* name;
    std::function<void(PersonInput&, platform::Machine&)> ask;
    int signal;
};

const BreakWay kBreakWays[] = {
    {"a key that is Ctrl-Break", [](PersonInput& in, platform::Machine& m) { in.Type(m, KeyStroke::CtrlBreak()); }, 0},
    {"a break key of the front end", [](PersonInput& in, platform::Machine& m) { in.Break(m, 0); }, 0},
    {"SIGINT", [](PersonInput& in, platform::Machine& m) { in.Break(m, SIGINT); }, SIGINT},
};

TEST(PersonInputTest, EveryWayOfAskingForABreakIsOneTheProgramMustActOn) {
    for (const BreakWay& way : kBreakWays) {
        SCOPED_TRACE(way.name);
        testing_support::TestMachine t;
        PersonInput input;
        input.Type(t.machine, KeyStroke::Key('a', 0x1E));
        EXPECT_EQ(input.BreakDue(), std::nullopt) << "a key typed is no break";
        way.ask(input, t.machine);
        EXPECT_NE(input.BreakDue(), std::nullopt);
        EXPECT_EQ(EndingOf([&] { way.ask(input, t.machine); }), Ending::BreakForced(way.signal))
            << "the second ends the run";
    }
}

TEST(PersonInputTest, AWaitEndsAtTheDeadlineTheBlinkOrTheBreaksGrace) {
    testing_support::TestMachine t;
    const uint64_t edge = display::NextBlinkEdge(t.machine.Now());
    EXPECT_EQ(PersonInput::WakeCycle(t.machine, edge + 1, false), edge + 1);
    EXPECT_EQ(PersonInput::WakeCycle(t.machine, edge + 1, true), edge) << "the blink comes first";
    EXPECT_EQ(PersonInput::WakeCycle(t.machine, edge - 1, true), edge - 1) << "the timer comes first";

    const platform::RealClock clock;
    const uint64_t tenSeconds = 10 * platform::kPitHz;
    PersonInput input;
    EXPECT_EQ(input.WakeAt(clock, t.machine, tenSeconds, false), clock.TimeOf(tenSeconds));
    input.Break(t.machine, SIGINT);
    EXPECT_EQ(input.WakeAt(clock, t.machine, tenSeconds, false), input.BreakDue()) << "a break's grace is shorter";
}

TEST(PersonInputTest, AWaitAtAPromptWhoseTicksPassUnseenEndsOnlyByAnEventOrTheBlink) {
    testing_support::TestMachine t;
    int waits = 0;
    t.onKeyWait = [&t, &waits] {
        ++waits;
        ASSERT_TRUE(t.machine.TicksPassUnseen());
        EXPECT_EQ(PersonInput::WakeCycle(t.machine, 1, false), std::nullopt);
        EXPECT_EQ(PersonInput::WakeCycle(t.machine, 1, true), display::NextBlinkEdge(t.machine.Now()));
    };
    t.keys.push_back(KeyStroke::Key('a', 0x1E));
    t.machine.EnableInterrupts();
    (void)platform::int16::ReadKey(t.machine);
    EXPECT_EQ(waits, 1);
}

}  // namespace
}  // namespace session
