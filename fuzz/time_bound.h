#pragma once

#include <time.h>

#include "require.h"

namespace fuzz_support {

// The processor time this thread has taken, in seconds: what a step costs, which
// the load of other processes does not move as it moves the clock on the wall.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The most that reading one piece of art may take under the fuzzing's
// instrumentation: the largest canvas made and blanked once, and a share for each
// byte, each many times what the readers take; a reader that sweeps the canvas for
// each erase or clear takes many times more. The canvas's cells carry colours of the
// piece's own, and a pass over them makes the attributes: the largest canvas takes
// up to a second so on a machine busy with other work.
constexpr double kSecondsForTheCanvas = 3.0;
constexpr double kSecondsPerByte = 2e-6;

// Runs `step`, which must take no more than `mostSeconds` of this thread's time:
// an input that makes it take longer is a finding, as a crash is.
template <typename Step>
void RequireWithin(double mostSeconds, const char* property, Step&& step) {
    const double start = ThreadSeconds();
    step();
    Require(ThreadSeconds() - start <= mostSeconds, property);
}

}  // namespace fuzz_support
