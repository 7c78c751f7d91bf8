#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// What the BIOS's services, in their several files, share.

// `value` with the bits of `mask` set, or clear.
[[nodiscard]] constexpr uint8_t WithBits(uint8_t value, uint8_t mask, bool set) {
    return static_cast<uint8_t>(set ? value | mask : value & ~mask);
}

// A function the BIOS lacks, a platform fault: AH's, or with `subfunction` the one
// AL picks of AH's group.
[[noreturn]] void UnhandledFunction(const char* service, uint8_t function, std::optional<uint8_t> subfunction = {});

}  // namespace platform
