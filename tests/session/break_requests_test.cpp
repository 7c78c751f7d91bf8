#include "session/break_requests.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "session/ending.h"
#include "support/ending_of.h"

namespace session {
namespace {

using namespace std::chrono_literals;
using Clock = BreakRequests::SteadyClock;
using testing_support::EndingOf;

TEST(BreakRequestsTest, ABreakNotActedOnWithinASecondEndsTheRun) {
    const Clock::time_point asked{};
    BreakRequests breaks;
    EXPECT_EQ(breaks.Due(), std::nullopt) << "no break: no wait is cut short";
    EXPECT_EQ(EndingOf([&] { breaks.Check(asked + 10s); }), std::nullopt);
    breaks.Asked(SIGINT, asked);
    EXPECT_EQ(breaks.Due(), asked + 1s);
    EXPECT_EQ(EndingOf([&] { breaks.Check(asked + 999ms); }), std::nullopt);
    EXPECT_EQ(EndingOf([&] { breaks.Check(asked + 1s); }), Ending::BreakForced(SIGINT));
}

TEST(BreakRequestsTest, ASecondBreakEndsTheRunAtOnceAsItWasAskedFor) {
    const Clock::time_point asked{};
    for (const int second : {0, SIGINT}) {
        SCOPED_TRACE(second);
        BreakRequests breaks;
        breaks.Asked(SIGINT, asked);
        EXPECT_EQ(EndingOf([&] { breaks.Asked(second, asked + 10ms); }), Ending::BreakForced(second));
    }
}

}  // namespace
}  // namespace session
