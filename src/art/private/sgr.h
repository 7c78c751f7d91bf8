#pragma once

#include <cstdint>

namespace art {

// SGR colours 30-37 and 40-47 run black, red, green, yellow, blue, magenta, cyan,
// white; the adapter's 0-7 run black, blue, green, cyan, red, magenta, brown, grey.
// One order is the other with bits 0 and 2 swapped, so this turns an SGR colour
// (0-7) into the adapter's colour and back.
[[nodiscard]] constexpr uint8_t SwapSgrOrder(uint8_t color) {
    return static_cast<uint8_t>((color & 2) | (color & 1) << 2 | (color & 4) >> 2);
}
static_assert(SwapSgrOrder(1) == 4 && SwapSgrOrder(3) == 6 && SwapSgrOrder(6) == 3 && SwapSgrOrder(7) == 7,
              "red is 4, yellow is brown (6), cyan is 3");

inline constexpr uint8_t kEscape = 0x1B;

}  // namespace art
