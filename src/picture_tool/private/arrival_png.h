#pragma once

// A piece of art as it arrives over a modem, as an animated PNG.

#include <cstdint>
#include <optional>
#include <vector>

#include "art/piece.h"
#include "art/readers.h"
#include "display/font.h"

namespace picture_tool {

// The display's rate, the most frames a second that an arrival is drawn in.
inline constexpr int kMostFramesPerSecond = 70;

// The piece of `format` in `file` as it arrives at `baud` bits a second
// (art::Arrival), whole and at its full size, as an animated PNG played once: the
// first frame blank, then a frame whenever the cells have changed and at least
// 1/70 s has passed since the frame before (the changes of that time gathered into
// it), each the part of the image that changed, lasting until the next, the last
// until the last byte has come. The frames' delays add up to the time the bytes
// take (and the foreground music holds them), counted in the line's own unit of
// time (a byte's time is a whole number of them) wherever it fits PNG's 16 bits,
// else in milliseconds. Blinking cells show in their visible phase. Drawn in
// `font`, else the piece's own font, else the VGA's. Throws art::ArtError as
// ReadPiece does.
[[nodiscard]] std::vector<uint8_t> ArrivalPng(std::vector<uint8_t> file, art::Format format, int baud,
                                              const art::ReadOptions& options,
                                              const std::optional<display::Font>& font);

}  // namespace picture_tool
