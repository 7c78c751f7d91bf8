#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/console_state.h"

namespace console {

// Single precision, 4 bytes, exponent byte last:
//
//   byte | bits | meaning
//   -----+------+-----------------------------------------------
//    0   | 7..0 | mantissa bits 7..0
//    1   | 7..0 | mantissa bits 15..8
//    2   |  7   | sign: 1 negative, 0 positive
//    2   | 6..0 | mantissa bits 22..16
//    3   | 7..0 | exponent e, biased by 128; 0 means zero
//
// The 24-bit mantissa M has an implicit 1 as bit 23, so the value is
// (-1)^sign * M * 2^(e - 152). There are no denormals, infinities or NaNs.
struct SingleValue {
    std::array<uint8_t, 4> bytes{};

    friend constexpr bool operator==(const SingleValue&, const SingleValue&) = default;
};

// Double precision, 8 bytes: bytes 0..5 mantissa bits 47..0, byte 6 the sign in
// bit 7 and mantissa bits 54..48, byte 7 the exponent biased by 128. The 56-bit
// mantissa has an implicit 1 as bit 55: the value is (-1)^sign * M * 2^(e - 184).
struct DoubleValue {
    std::array<uint8_t, 8> bytes{};

    // Bytes 4..7 are laid out as a single: the same sign and exponent with the top
    // 24 mantissa bits, cut off rather than rounded.
    [[nodiscard]] constexpr SingleValue TopHalf() const {
        return SingleValue{{bytes[4], bytes[5], bytes[6], bytes[7]}};
    }

    friend constexpr bool operator==(const DoubleValue&, const DoubleValue&) = default;
};

// The run-time's 8-byte number register. A double result fills all of it, a single
// result bytes 4..7 and an integer result bytes 4..5 (low byte first); the
// conversion leaves the other bytes 0.
struct Accumulator {
    std::array<uint8_t, 8> bytes{};

    [[nodiscard]] constexpr DoubleValue Double() const { return DoubleValue{bytes}; }
    [[nodiscard]] constexpr SingleValue Single() const { return Double().TopHalf(); }
    [[nodiscard]] constexpr int16_t Integer() const { return static_cast<int16_t>(bytes[4] | bytes[5] << 8); }

    friend constexpr bool operator==(const Accumulator&, const Accumulator&) = default;
};

// Passes over space, tab and line feed; returns the next character, a..z raised to
// A..Z (the text is not changed), or 0 at the end of the text: the text ends at a
// zero byte or at the end of the span. `position` is left on that character.
uint8_t SkipBlanks(std::span<const uint8_t> text, std::size_t& position);

// Converts the number that starts at `position` to `target` (Integer, Single or
// Double) and leaves `position` on the first character that is not part of it,
// blanks before that character passed over. Text that is no number gives 0.
// Raises runtime::RunError::Overflow on a value out of range. A `conventionLevel`
// of 4 rounds integer results toward minus infinity instead of to nearest.
[[nodiscard]] Accumulator ParseNumber(std::span<const uint8_t> text, std::size_t& position, ValueType target,
                                      uint8_t conventionLevel);

}  // namespace console
