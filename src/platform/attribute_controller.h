#pragma once

#include <array>
#include <cstdint>

namespace platform {

// What bit 7 of a text attribute does, as the adapter's blink enable decides.
enum class AttributeBit7 : uint8_t {
    Blink,                // the character blinks; a background has the eight dark colours
    BackgroundIntensity,  // the background's intensity: sixteen background colours, no blink
};

// The VGA's attribute controller: the sixteen palette registers that turn a text
// cell's 4-bit colour into a DAC index, and the registers that shape that index and
// the text: mode control, overscan, colour plane enable, horizontal panning and
// colour select (indexes 00h-14h). An index past 14h names no register: a value
// written there goes nowhere and it reads as 0.
//
// Port 3C0h takes an index and then a value, by turns; reading the input status
// register (3DAh, or 3BAh in mode 7) sets it back to take an index. Port 3C1h reads
// the register that the index names. The index byte:
//
//   bits | meaning
//   -----+---------------------------------------------------------------
//   5    | the palette's source: a VGA blanks the screen while it is clear
//   4-0  | the register
//
// The registers:
//
//   index   | meaning
//   --------+---------------------------------------------------------------
//   00h-0Fh | palette: bits 5-0 of the DAC index for colours 0-15
//   10h     | mode control, below
//   11h     | overscan: the border's DAC index
//   12h     | colour plane enable, bits 3-0: a colour's bits that count, the
//           | others read as 0 before the palette
//   13h     | horizontal panning
//   14h     | colour select: bits 3-2 are bits 7-6 of every DAC index, bits
//           | 1-0 its bits 5-4 where mode control bit 7 says so
//
// The mode control register:
//
//   bits | meaning
//   -----+---------------------------------------------------------------
//   7    | P5-4 select: bits 5-4 of the DAC index come from colour select
//        | bits 1-0, not from the palette register
//   3    | blink enable: bit 7 of an attribute blinks; clear, it is the
//        | background's intensity
//   2    | line graphics: the ninth dot of C0h-DFh repeats the eighth
//   1    | monochrome emulation
//   0    | graphics mode
class AttributeController {
public:
    static constexpr uint8_t kPaletteRegisters = 16;
    static constexpr uint8_t kModeControl = 0x10;
    static constexpr uint8_t kOverscan = 0x11;
    static constexpr uint8_t kColorPlaneEnable = 0x12;
    static constexpr uint8_t kHorizontalPanning = 0x13;
    static constexpr uint8_t kColorSelect = 0x14;
    static constexpr uint8_t kRegisters = kColorSelect + 1;

    static constexpr uint8_t kBlinkEnable = 0x08;
    static constexpr uint8_t kPaletteBits54Select = 0x80;
    static constexpr uint8_t kPaletteSource = 0x20;
    static constexpr uint8_t kIndexBits = 0x1F;
    static constexpr uint8_t kPaletteBits = 0x3F;

    // Port 3C0h.
    void Write(uint8_t value) {
        if (takesIndex_) {
            index_ = value;
        } else {
            SetRegister(index_ & kIndexBits, value);
        }
        takesIndex_ = !takesIndex_;
    }
    // Port 3C0h read: the index byte.
    [[nodiscard]] uint8_t Index() const { return index_; }
    // Port 3C1h.
    [[nodiscard]] uint8_t Read() const { return Register(index_ & kIndexBits); }
    // A read of the input status register.
    void TakeIndexNext() { takesIndex_ = true; }

    // Register `index` (00h-14h) as the BIOS's mode set loads it, without the ports;
    // past them nothing changes.
    void SetRegister(uint8_t index, uint8_t value) {
        if (index < kRegisters) registers_[index] = index < kPaletteRegisters ? value & kPaletteBits : value;
    }
    // Register `index` (00h-14h), or 0 past them.
    [[nodiscard]] uint8_t Register(uint8_t index) const { return index < kRegisters ? registers_[index] : 0; }

    [[nodiscard]] AttributeBit7 Bit7() const {
        return (registers_[kModeControl] & kBlinkEnable) != 0 ? AttributeBit7::Blink
                                                              : AttributeBit7::BackgroundIntensity;
    }

    // The DAC index that a text cell's colour `color` (0-15, a foreground or a
    // background) is shown in: the colour's enabled planes pick a palette register,
    // and colour select gives the bits above it.
    [[nodiscard]] uint8_t DacIndex(uint8_t color) const {
        const uint8_t palette = registers_[(color & registers_[kColorPlaneEnable]) & 0x0F];
        const uint8_t select = registers_[kColorSelect];
        const uint8_t bits54 = (registers_[kModeControl] & kPaletteBits54Select) != 0
                                   ? static_cast<uint8_t>((select & 0x03) << 4)
                                   : static_cast<uint8_t>(palette & 0x30);
        return static_cast<uint8_t>((select & 0x0C) << 4 | bits54 | (palette & 0x0F));
    }

private:
    uint8_t index_ = 0;
    bool takesIndex_ = true;
    std::array<uint8_t, kRegisters> registers_{};  // the BIOS's mode set at power-on loads them
};

}  // namespace platform
