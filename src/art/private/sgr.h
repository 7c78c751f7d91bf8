#pragma once

#include <cstdint>

namespace art {

inline constexpr uint8_t kEscape = 0x1B;

}  // namespace art
