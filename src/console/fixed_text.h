#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

// A fixed text of the run-time: 7-bit characters with bit 7 set on the last one, the
// way the run-time keeps its messages.
template <std::size_t N>
struct FixedText {
    std::array<uint8_t, N - 1> bytes{};

    consteval FixedText(const char (&text)[N]) {
        static_assert(N > 1, "a fixed text has at least one character");
        for (std::size_t i = 0; i + 1 < N; ++i) bytes[i] = static_cast<uint8_t>(text[i]);
        bytes[N - 2] |= 0x80;
    }
    [[nodiscard]] constexpr std::span<const uint8_t> View() const { return bytes; }
};

}  // namespace console
