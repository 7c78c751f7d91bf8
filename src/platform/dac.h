#pragma once

#include <array>
#include <cstdint>

namespace platform {

// One colour register of the DAC: red, green and blue, 6 bits each (0-63).
struct DacColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const DacColor&, const DacColor&) = default;
};

// The VGA's DAC: 256 colour registers that turn the attribute controller's 8-bit
// pixel value, masked by the pixel mask, into the monitor's colour.
//
//   port | access | meaning
//   -----+--------+------------------------------------------------------------
//   3C6h | r/w    | pixel mask: ANDed with every pixel value before the look-up
//   3C7h | w      | read index: 3C9h reads this register next
//   3C7h | r      | the DAC's state, bits 1-0: 00 after a write index, 11 after
//        |        | a read index
//   3C8h | w      | write index: 3C9h writes this register next
//   3C8h | r      | the index 3C9h goes to next
//   3C9h | r/w    | data: red, green and blue in turn, the low 6 bits of each;
//        |        | after the third the index moves on to the next register
//
// A write index or a read index starts again at red. The registers power on black;
// the BIOS's mode set loads the mode's colours.
class Dac {
public:
    static constexpr int kRegisters = 256;
    static constexpr uint8_t kLevelBits = 0x3F;
    static constexpr uint8_t kStateWrite = 0x00;
    static constexpr uint8_t kStateRead = 0x03;

    // Port 3C6h.
    void SetPixelMask(uint8_t mask) { pixelMask_ = mask; }
    [[nodiscard]] uint8_t PixelMask() const { return pixelMask_; }
    // Port 3C7h, written.
    void SetReadIndex(uint8_t index) { Start(index, kStateRead); }
    // Port 3C7h, read.
    [[nodiscard]] uint8_t State() const { return state_; }
    // Port 3C8h, written.
    void SetWriteIndex(uint8_t index) { Start(index, kStateWrite); }
    // Port 3C8h, read.
    [[nodiscard]] uint8_t Index() const { return index_; }

    // Port 3C9h, written: the next channel of the register at the index. The
    // register changes when its blue comes.
    void WriteData(uint8_t value) {
        pending_[channel_] = value;
        if (++channel_ < 3) return;
        SetColor(index_, {pending_[0], pending_[1], pending_[2]});
        Advance();
    }
    // Port 3C9h, read: the next channel of the register at the index.
    [[nodiscard]] uint8_t ReadData() {
        const DacColor& color = colors_[index_];
        const uint8_t channels[3] = {color.red, color.green, color.blue};
        const uint8_t value = channels[channel_];
        if (++channel_ == 3) Advance();
        return value;
    }

    // Register `index` as the BIOS's mode set loads it, without the ports, each
    // channel's low 6 bits.
    void SetColor(uint8_t index, DacColor color) {
        colors_[index] = {static_cast<uint8_t>(color.red & kLevelBits), static_cast<uint8_t>(color.green & kLevelBits),
                          static_cast<uint8_t>(color.blue & kLevelBits)};
    }
    [[nodiscard]] const DacColor& Color(uint8_t index) const { return colors_[index]; }
    // The colour shown for pixel value `pixel`: its register after the pixel mask.
    [[nodiscard]] const DacColor& Shown(uint8_t pixel) const { return colors_[pixel & pixelMask_]; }

private:
    void Start(uint8_t index, uint8_t state) {
        index_ = index;
        state_ = state;
        channel_ = 0;
    }
    void Advance() {
        channel_ = 0;
        index_ = static_cast<uint8_t>(index_ + 1);
    }

    std::array<DacColor, kRegisters> colors_{};
    uint8_t pixelMask_ = 0xFF;
    uint8_t index_ = 0;
    uint8_t state_ = kStateWrite;
    uint8_t channel_ = 0;  // 0 red, 1 green, 2 blue
    std::array<uint8_t, 3> pending_{};
};

}  // namespace platform
