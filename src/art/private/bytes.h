#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace art {

// Whether `text` is in `bytes` from `at` on.
[[nodiscard]] inline bool HoldsAt(std::span<const uint8_t> bytes, std::size_t at, std::string_view text) {
    if (at > bytes.size() || bytes.size() - at < text.size()) return false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (bytes[at + index] != static_cast<uint8_t>(text[index])) return false;
    }
    return true;
}

[[nodiscard]] inline bool StartsWith(std::span<const uint8_t> bytes, std::string_view text) {
    return HoldsAt(bytes, 0, text);
}

// Words of the art formats' headers, which the caller has checked are there.

[[nodiscard]] inline uint16_t ReadLittle16(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

[[nodiscard]] inline uint32_t ReadLittle32(std::span<const uint8_t> bytes, std::size_t at) {
    return ReadLittle16(bytes, at) | uint32_t{ReadLittle16(bytes, at + 2)} << 16;
}

[[nodiscard]] inline uint32_t ReadBig32(std::span<const uint8_t> bytes, std::size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

inline void WriteLittle16(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLittle32(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
    WriteLittle16(bytes, at, static_cast<uint16_t>(value));
    WriteLittle16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace art
