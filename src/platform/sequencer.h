#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The VGA's sequencer, as far as text needs it: its registers behind an index
// (port 3C4h) and a data port (3C5h). The index's low three bits name the register;
// one past 04h names none, so a value written there goes nowhere and it reads as 0.
//
//   index | register          | what this machine does with it
//   ------+-------------------+--------------------------------------------
//   00h   | reset             | kept
//   01h   | clocking mode     | bit 0: characters 8 dots wide, not 9
//   02h   | map mask          | kept
//   03h   | character map     | which font blocks of plane 2 text draws, below
//   04h   | memory mode       | kept
//
// The character map select register: map A draws the characters whose attribute
// has bit 3 set, map B those with it clear. With the two the same (as after a mode
// set) a screen has 256 characters; with them different, 512.
//
//   bits    | meaning
//   --------+-----------------------------------------------------------
//   5, 3-2  | map A's font block, bit 5 its high bit
//   4, 1-0  | map B's font block, bit 4 its high bit
class Sequencer {
public:
    static constexpr uint8_t kReset = 0x00;
    static constexpr uint8_t kClockingMode = 0x01;
    static constexpr uint8_t kMapMask = 0x02;
    static constexpr uint8_t kCharacterMapSelect = 0x03;
    static constexpr uint8_t kMemoryMode = 0x04;
    static constexpr uint8_t kRegisters = kMemoryMode + 1;
    static constexpr uint8_t kIndexBits = 0x07;
    static constexpr uint8_t kEightDotCharacters = 0x01;

    // Port 3C4h.
    void SetIndex(uint8_t index) { index_ = index; }
    [[nodiscard]] uint8_t Index() const { return index_; }
    // Port 3C5h.
    void Write(uint8_t value) { SetRegister(index_ & kIndexBits, value); }
    [[nodiscard]] uint8_t Read() const { return Register(index_ & kIndexBits); }

    // Register `index` as the BIOS's mode set loads it, without the ports; past 04h
    // nothing changes.
    void SetRegister(uint8_t index, uint8_t value) {
        if (index < kRegisters) registers_[index] = value;
    }
    [[nodiscard]] uint8_t Register(uint8_t index) const { return index < kRegisters ? registers_[index] : 0; }

    // The font block (0-7) of map A, for attributes with bit 3 set.
    [[nodiscard]] uint8_t MapA() const { return MapAOf(registers_[kCharacterMapSelect]); }
    // The font block (0-7) of map B, for attributes with bit 3 clear.
    [[nodiscard]] uint8_t MapB() const { return MapBOf(registers_[kCharacterMapSelect]); }
    // A character's dots across: 8, or the 9 of the text modes a mode set gives.
    [[nodiscard]] int CharacterWidth() const {
        return (registers_[kClockingMode] & kEightDotCharacters) != 0 ? 8 : 9;
    }

    [[nodiscard]] static constexpr uint8_t MapAOf(uint8_t select) {
        return static_cast<uint8_t>((select >> 2 & 0x03) | (select >> 3 & 0x04));
    }
    [[nodiscard]] static constexpr uint8_t MapBOf(uint8_t select) {
        return static_cast<uint8_t>((select & 0x03) | (select >> 2 & 0x04));
    }

private:
    uint8_t index_ = 0;
    std::array<uint8_t, kRegisters> registers_{};  // the BIOS's mode set at power-on loads them
};

static_assert(Sequencer::MapAOf(0x24) == 5 && Sequencer::MapBOf(0x24) == 0 && Sequencer::MapBOf(0x13) == 7 &&
              Sequencer::MapAOf(0x13) == 0 && Sequencer::MapAOf(0x0C) == 3);

}  // namespace platform
