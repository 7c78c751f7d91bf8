#pragma once

#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace testing_support {

// A sound of `hz` (rounded to a divisor) from `startMs` for `lengthMs`, as the
// speaker's timeline records it.
inline platform::Sound SpeakerTone(double hz, double startMs, double lengthMs, uint32_t load = 1) {
    const auto period = static_cast<uint32_t>(std::lround(platform::kPitHz / hz));
    const auto cyclesAt = [](double ms) { return static_cast<uint64_t>(ms * platform::kPitHz / 1000); };
    return {period, load, cyclesAt(startMs), cyclesAt(startMs + lengthMs)};
}

}  // namespace testing_support
