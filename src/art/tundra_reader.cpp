// TundraDraw: characters in 24-bit colours, with commands that move the cursor and
// set the colours.

#include <algorithm>
#include <string_view>

#include "art/private/bytes.h"
#include "art/private/canvas.h"
#include "art/private/format_readers.h"

namespace art::readers {
namespace {

// A command byte, and the bytes after it: the position's row and column as
// big-endian dwords; or the character to write, then its colours as 00RRGGBBh.
constexpr uint8_t kPosition = 1;
constexpr uint8_t kForeground = 2;
constexpr uint8_t kBackground = 4;
constexpr uint8_t kBothColors = 6;
constexpr std::size_t kPositionBytes = 8;
constexpr std::size_t kColorBytes = 4;

// The bytes that follow a command; 0 for a byte that is a character.
std::size_t ArgumentBytes(uint8_t command) {
    switch (command) {
        case kPosition: return kPositionBytes;
        case kForeground:
        case kBackground: return 1 + kColorBytes;
        case kBothColors: return 1 + 2 * kColorBytes;
        default: return 0;
    }
}

display::Rgb ColorOf(uint32_t value) {
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

}  // namespace

void ReadTundra(std::span<const uint8_t> content, int width, Piece& piece) {
    if (!StartsWith(content, kTundraId)) {
        throw ArtError("not a TundraDraw file: it does not begin with 18h and TUNDRA24");
    }
    ColoredCanvas canvas(width);
    ColorTable colors;
    ColoredCell current;
    const auto colorAt = [&](std::size_t at) { return colors.NumberOf(ColorOf(ReadBig32(content, at))); };
    std::size_t at = kTundraId.size();
    while (at < content.size()) {
        const uint8_t command = content[at];
        const std::size_t argumentBytes = ArgumentBytes(command);
        if (content.size() - at - 1 < argumentBytes) {
            piece.notes.emplace_back("the file ends inside a command, which is left out");
            break;
        }
        const std::size_t arguments = at + 1;
        at = arguments + argumentBytes;
        if (command == kPosition) {
            const auto clamped = [](uint32_t value) { return static_cast<int>(std::min<uint32_t>(value, kMaxHeight)); };
            canvas.MoveTo(clamped(ReadBig32(content, arguments)), clamped(ReadBig32(content, arguments + 4)));
            continue;
        }
        if (argumentBytes == 0) {
            current.character = command;
            canvas.Put(current);
            continue;
        }
        if (command != kBackground) current.foreground = colorAt(arguments + 1);
        if (command == kBackground) current.background = colorAt(arguments + 1);
        if (command == kBothColors) current.background = colorAt(arguments + 1 + kColorBytes);
        current.character = content[arguments];
        canvas.Put(current);
    }
    piece.iceColors = true;
    static_cast<void>(TakeColoredCells(std::move(canvas).Take(), colors, piece.iceColors, piece));
}

}  // namespace art::readers
