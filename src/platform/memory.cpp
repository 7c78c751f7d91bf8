#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

// A block this large comes from calloc as fresh pages of the system, which are zero
// already and so are not cleared again: the megabyte costs the host nothing until the
// program touches it.
Memory::Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
    if (!bytes_) throw std::bad_alloc();
}

namespace {

// Copies as memmove does, a block at a time in the order that reads every byte before
// it is written over, and leaves alone a block that holds its bytes already: zeros
// copied over memory that nothing wrote yet cost the host no pages.
void CopyChangedBlocks(uint8_t* to, const uint8_t* from, std::size_t length) {
    constexpr std::size_t kBlock = 256;
    const auto copy = [&](std::size_t at, std::size_t count) {
        if (std::memcmp(to + at, from + at, count) != 0) std::memmove(to + at, from + at, count);
    };
    if (to > from && to < from + length) {
        for (std::size_t end = length; end > 0;) {
            const std::size_t count = std::min(end, kBlock);
            end -= count;
            copy(end, count);
        }
    } else {
        for (std::size_t at = 0; at < length; at += kBlock) copy(at, std::min(kBlock, length - at));
    }
}

}  // namespace

std::span<const uint8_t> Memory::View(uint32_t linear, std::size_t length) const {
    linear &= kSize - 1;
    length = std::min<std::size_t>(length, kSize - linear);
    return {bytes_.get() + linear, length};
}

void Memory::Move(uint32_t toLinear, uint32_t fromLinear, uint32_t length) {
    toLinear &= kSize - 1;
    fromLinear &= kSize - 1;
    length = std::min(length, kSize);
    if (toLinear + length <= kSize && fromLinear + length <= kSize) {
        CopyChangedBlocks(bytes_.get() + toLinear, bytes_.get() + fromLinear, length);
        return;
    }
    // A place that runs over the top of memory goes on at its bottom, so the bytes move
    // one by one: highest first when the new place starts inside the old one further up
    // (counting round the top), lowest first otherwise.
    const auto move = [&](uint32_t i) { WriteLinear(toLinear + i, ReadLinear(fromLinear + i)); };
    const uint32_t distanceUp = (toLinear - fromLinear) & (kSize - 1);
    if (distanceUp != 0 && distanceUp < length) {
        for (uint32_t i = length; i-- > 0;) move(i);
    } else {
        for (uint32_t i = 0; i < length; ++i) move(i);
    }
}

void Memory::Write(uint32_t linear, std::span<const uint8_t> bytes) {
    linear &= kSize - 1;
    const std::size_t below = std::min<std::size_t>(bytes.size(), kSize - linear);
    CopyChangedBlocks(bytes_.get() + linear, bytes.data(), below);
    // What runs over the top of memory goes on at its bottom.
    if (below < bytes.size()) Write(0, bytes.subspan(below));
}

}  // namespace platform
