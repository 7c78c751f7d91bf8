#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The programmable interval timer, channels 0 (the system tick, IRQ 0) and 2 (the
// speaker's tone). Each channel divides the 1,193,182 Hz input by its divisor; a
// divisor of 0 stands for 65536.
//
// Port 43h control word:
//   bits 7-6  channel (0, 1, 2)
//   bits 5-4  access: 01 low byte, 10 high byte, 11 low byte then high byte
//   bits 3-1  counting mode (3: square wave)
//   bit  0    BCD counting (not used by anything here)
class Pit {
public:
    static constexpr uint8_t kControlChannel0 = 0x36;  // channel 0, low/high, square wave
    static constexpr uint8_t kControlChannel2 = 0xB6;  // channel 2, low/high, square wave

    Pit();

    void WriteControl(uint8_t value);
    // Ports 40h and 42h. A divisor takes effect once it is complete; channel 0 then
    // starts a new period at once.
    void WriteData(int channel, uint8_t value, uint64_t now);
    [[nodiscard]] uint8_t ReadData(int channel, uint64_t now);

    // The divisor whose tone on channel 2 is nearest to `hz`: the input clock
    // divided by it, rounded; 0 (65536) for the lowest tones, below 18.3 Hz.
    [[nodiscard]] static uint16_t DivisorNearest(double hz);

    // The channel's divisor as a count of input cycles, 1 to 65536.
    [[nodiscard]] uint32_t Period(int channel) const;
    [[nodiscard]] uint16_t Divisor(int channel) const { return channels_[channel].divisor; }
    [[nodiscard]] uint8_t Mode(int channel) const { return channels_[channel].mode; }
    // When channel 0 next raises IRQ 0.
    [[nodiscard]] uint64_t NextTick() const { return nextTick_; }
    // How many periods of channel 0 have ended by `now` since the last call.
    [[nodiscard]] uint64_t TakeTicks(uint64_t now);
    // Counts complete divisor writes on channel 2, so that the speaker can tell a
    // new tone on an open gate from the same one.
    [[nodiscard]] uint32_t Channel2Loads() const { return channel2Loads_; }

private:
    enum class Access : uint8_t { Latch = 0, Low = 1, High = 2, LowHigh = 3 };
    struct Channel {
        Access access = Access::LowHigh;
        uint8_t mode = 3;
        uint16_t divisor = 0;
        bool highByteNext = false;
        uint8_t pendingLow = 0;
        uint64_t periodStart = 0;
    };

    void Load(int channel, uint16_t divisor, uint64_t now);

    std::array<Channel, 3> channels_{};
    uint64_t nextTick_ = 0;
    uint32_t channel2Loads_ = 0;
};

}  // namespace platform
