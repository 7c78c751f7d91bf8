#include "art/piece.h"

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

}  // namespace art
