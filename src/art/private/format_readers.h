#pragma once

#include <span>
#include <string_view>

#include "art/readers.h"

// The readers of the single formats, which ReadPiece calls with the file's content
// (the SAUCE cut off) and a piece that holds the SAUCE record, its notes and the
// iCE colours that the record asks for. Each fills in the cells and what its
// format says about them.
namespace art::readers {

// The signatures that begin the files of XBin, TundraDraw and iCE Draw.
inline constexpr std::string_view kXBinId = "XBIN\x1A";
inline constexpr std::string_view kTundraId = "\x18TUNDRA24";
inline constexpr std::string_view kIceDrawId =
    "\x04"
    "1.4";

// ANSI, plain text or a format of the BBS world's codes (art/private/bbs_codes.h),
// wrapped at `width`.
void ReadStream(std::span<const uint8_t> content, Format format, int width, const ReadOptions& options, Piece& piece);
void ReadBinary(std::span<const uint8_t> content, int width, Piece& piece);
void ReadXBin(std::span<const uint8_t> content, Piece& piece);
void ReadArtworx(std::span<const uint8_t> content, Piece& piece);
void ReadIceDraw(std::span<const uint8_t> content, Piece& piece);
void ReadTundra(std::span<const uint8_t> content, int width, Piece& piece);

}  // namespace art::readers
