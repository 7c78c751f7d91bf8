#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace platform {

// A real-mode address: segment and offset, each 16 bits.
struct FarAddress {
    uint16_t segment = 0;
    uint16_t offset = 0;

    friend bool operator==(const FarAddress&, const FarAddress&) = default;
};

// The 8086's 20-bit address space: segment * 16 + offset, wrapped at 1 MiB as on
// a machine whose address line 20 is off. Words are little-endian. Every byte
// that has an address on the real machine lives here at that address.
class Memory {
public:
    static constexpr uint32_t kSize = 1u << 20;

    Memory();

    [[nodiscard]] static constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
        return ((uint32_t{segment} << 4) + offset) & (kSize - 1);
    }
    [[nodiscard]] static constexpr uint32_t Linear(FarAddress address) {
        return Linear(address.segment, address.offset);
    }

    [[nodiscard]] uint8_t Read8(uint16_t segment, uint16_t offset) const { return bytes_[Linear(segment, offset)]; }
    void Write8(uint16_t segment, uint16_t offset, uint8_t value) { bytes_[Linear(segment, offset)] = value; }
    // A word whose offset is FFFFh takes its high byte from offset 0 of the same
    // segment, as the 8086 does.
    [[nodiscard]] uint16_t Read16(uint16_t segment, uint16_t offset) const {
        return static_cast<uint16_t>(Read8(segment, offset) | Read8(segment, static_cast<uint16_t>(offset + 1)) << 8);
    }
    void Write16(uint16_t segment, uint16_t offset, uint16_t value) {
        Write8(segment, offset, static_cast<uint8_t>(value));
        Write8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
    }
    // A far pointer as stored in memory: offset word, then segment word.
    [[nodiscard]] FarAddress ReadFar(uint16_t segment, uint16_t offset) const {
        return {Read16(segment, static_cast<uint16_t>(offset + 2)), Read16(segment, offset)};
    }
    void WriteFar(uint16_t segment, uint16_t offset, FarAddress value) {
        Write16(segment, offset, value.offset);
        Write16(segment, static_cast<uint16_t>(offset + 2), value.segment);
    }

    // Linear access, for the video buffer and for bulk moves that stay inside memory.
    [[nodiscard]] uint8_t ReadLinear(uint32_t linear) const { return bytes_[linear & (kSize - 1)]; }
    void WriteLinear(uint32_t linear, uint8_t value) { bytes_[linear & (kSize - 1)] = value; }
    [[nodiscard]] std::span<const uint8_t> View(uint32_t linear, std::size_t length) const;
    // Moves `length` bytes as if through a buffer between, so that overlapping places
    // come out whole: every byte is read before it is written over.
    void Move(uint32_t toLinear, uint32_t fromLinear, uint32_t length);
    // Puts `bytes` at `linear` on, as a loader copies a file's bytes in.
    void Write(uint32_t linear, std::span<const uint8_t> bytes);

private:
    struct Release {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // All zero at power-on.
    std::unique_ptr<uint8_t[], Release> bytes_;
};

}  // namespace platform
