#include "art/piece.h"

#include <algorithm>

namespace art {

void CheckGridBounds(int width, int height) {
    if (width < 1 || width > kMaxWidth) {
        throw ArtError("a width of " + std::to_string(width) + " columns is out of range; a piece is 1 to " +
                       std::to_string(kMaxWidth) + " columns wide");
    }
    if (height < 0 || height > kMaxHeight) {
        throw ArtError("a height of " + std::to_string(height) + " rows is out of range; a piece has at most " +
                       std::to_string(kMaxHeight) + " rows");
    }
}

void CellRect::Add(int row, int begin, int end) {
    if (begin >= end) return;
    if (Empty()) {
        *this = {row, begin, row + 1, end};
        return;
    }
    top = std::min(top, row);
    bottom = std::max(bottom, row + 1);
    left = std::min(left, begin);
    right = std::max(right, end);
}

}  // namespace art
