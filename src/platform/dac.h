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

}  // namespace platform
