#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// Time is counted in cycles of the timer's input clock.
inline constexpr uint64_t kPitHz = 1'193'182;

[[nodiscard]] constexpr double CyclesToMilliseconds(uint64_t cycles) {
    return static_cast<double>(cycles) * 1000.0 / static_cast<double>(kPitHz);
}

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual uint64_t Now() const = 0;
};

// Moves only when told to: while the program waits, the headless host jumps it to the
// next timer expiry or scripted key, so a run is exact and takes no real time.
class VirtualClock final : public Clock {
public:
    [[nodiscard]] uint64_t Now() const override { return now_; }
    void AdvanceTo(uint64_t cycles) {
        if (cycles > now_) now_ = cycles;
    }

private:
    uint64_t now_ = 0;
};

// Wall-clock time since the clock was made, for people at a terminal.
class RealClock final : public Clock {
public:
    [[nodiscard]] uint64_t Now() const override { return CyclesSince(start_); }
    [[nodiscard]] std::chrono::steady_clock::time_point TimeOf(uint64_t cycles) const {
        // Whole seconds and the rest apart, so that the products never overflow.
        const uint64_t ns = cycles / kPitHz * 1'000'000'000ull + cycles % kPitHz * 1'000'000'000ull / kPitHz;
        return start_ + std::chrono::nanoseconds(static_cast<int64_t>(ns));
    }

private:
    static uint64_t CyclesSince(std::chrono::steady_clock::time_point start) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
        const auto total = static_cast<uint64_t>(ns);
        return total / 1'000'000'000ull * kPitHz + total % 1'000'000'000ull * kPitHz / 1'000'000'000ull;
    }
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace platform
