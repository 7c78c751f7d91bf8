#include "platform/pit.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace platform {

uint16_t Pit::DivisorNearest(double hz) {
    const double divisor = std::round(static_cast<double>(kPitHz) / hz);
    if (!(divisor < 65536.0)) return 0;
    return static_cast<uint16_t>(std::max(divisor, 1.0));
}

Pit::Pit() { nextTick_ = Period(0); }

uint32_t Pit::Period(int channel) const {
    const uint16_t divisor = channels_[channel].divisor;
    return divisor == 0 ? 65536u : divisor;
}

void Pit::WriteControl(uint8_t value) {
    const int channel = value >> 6;
    if (channel == 3) return;  // read-back command, not on this timer
    Channel& c = channels_[channel];
    const auto access = static_cast<Access>((value >> 4) & 3);
    if (access == Access::Latch) return;  // counter latch: reads are not latched here
    c.access = access;
    c.mode = (value >> 1) & 7;
    c.highByteNext = access == Access::High;
}

void Pit::WriteData(int channel, uint8_t value, uint64_t now) {
    Channel& c = channels_[channel];
    switch (c.access) {
        case Access::Low: Load(channel, static_cast<uint16_t>((c.divisor & 0xFF00) | value), now); break;
        case Access::High: Load(channel, static_cast<uint16_t>((c.divisor & 0x00FF) | value << 8), now); break;
        case Access::LowHigh:
        case Access::Latch:
            if (!c.highByteNext) {
                c.pendingLow = value;
                c.highByteNext = true;
            } else {
                c.highByteNext = false;
                Load(channel, static_cast<uint16_t>(c.pendingLow | value << 8), now);
            }
            break;
    }
}

uint8_t Pit::ReadData(int channel, uint64_t now) {
    const Channel& c = channels_[channel];
    const uint32_t period = Period(channel);
    const auto count = static_cast<uint16_t>(period - (now - c.periodStart) % period);
    return static_cast<uint8_t>(count);
}

void Pit::Load(int channel, uint16_t divisor, uint64_t now) {
    Channel& c = channels_[channel];
    c.divisor = divisor;
    c.periodStart = now;
    if (channel == 0) nextTick_ = now + Period(0);
    if (channel == 2) ++channel2Loads_;
}

uint64_t Pit::TakeTicks(uint64_t now) {
    if (now < nextTick_) return 0;
    const uint64_t period = Period(0);
    const uint64_t ended = (now - nextTick_) / period + 1;
    nextTick_ += ended * period;
    return ended;
}

}  // namespace platform
