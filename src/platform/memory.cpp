#include "platform/memory.h"

#include <algorithm>

namespace platform {

std::span<const uint8_t> Memory::View(uint32_t linear, std::size_t length) const {
    linear &= kSize - 1;
    length = std::min<std::size_t>(length, kSize - linear);
    return {bytes_.data() + linear, length};
}

}  // namespace platform
