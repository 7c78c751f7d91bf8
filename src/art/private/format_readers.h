#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "art/private/canvas.h"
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

class StreamReader;

// ANSI, plain text or a format of the BBS world's codes read a thing at a time (a
// character, a code, an escape sequence, a music string), for a piece seen as it
// arrives; ReadStream reads them all at once.
class StreamReading {
public:
    // `content` and `piece` must outlive the reading.
    StreamReading(std::span<const uint8_t> content, Format format, int width, const ReadOptions& options,
                  Piece& piece);
    ~StreamReading();

    // Takes the next thing; false when the text has no more.
    bool Step();
    // Where the next thing begins: how much of the content is read.
    [[nodiscard]] std::size_t Offset() const;
    // The canvas as the things read so far leave it, its colours the numbers of
    // the reading's table (those of another reading of the same content alike).
    [[nodiscard]] const ColoredCanvas& CanvasNow() const;
    [[nodiscard]] ColoredCanvas& CanvasNow();
    // Ends the reading: the piece's cells, its notes and iCE colours. Once.
    void Finish();
    // The attribute's number (0-15) that each colour of the table takes, once
    // Finish has made the piece's palette.
    [[nodiscard]] const std::vector<uint8_t>& ColorNumbers() const;

private:
    std::unique_ptr<StreamReader> reader_;
};

// ANSI, plain text or a format of the BBS world's codes (art/private/bbs_codes.h),
// wrapped at `width`.
void ReadStream(std::span<const uint8_t> content, Format format, int width, const ReadOptions& options, Piece& piece);
void ReadBinary(std::span<const uint8_t> content, int width, Piece& piece);
void ReadXBin(std::span<const uint8_t> content, Piece& piece);
void ReadArtworx(std::span<const uint8_t> content, Piece& piece);
void ReadIceDraw(std::span<const uint8_t> content, Piece& piece);
void ReadTundra(std::span<const uint8_t> content, int width, Piece& piece);

// What ReadPiece makes of a file before its format's reader runs: the piece with
// its SAUCE record, notes and the iCE colours the record asks for, the content
// (the file without the record) and the width to read it at.
struct PieceStart {
    Piece piece;
    std::span<const uint8_t> content;
    int width = 0;
};
[[nodiscard]] PieceStart StartPiece(std::span<const uint8_t> file, Format format, const ReadOptions& options);
// What ReadPiece does after the format's reader: the options' iCE colours.
void EndPiece(const ReadOptions& options, Piece& piece);

}  // namespace art::readers
