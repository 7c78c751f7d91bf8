// Arbitrary bytes as a file of one art format (ART_FUZZ_FORMAT, an art::Format
// name; one target per format). Reading may fail only with an ArtError; a piece
// that is read must keep to the bounds, make pictures in every kind of text mode,
// and come back as the same cells when written as ANSI (unless the writer said it
// blanked characters ANSI cannot carry) and as BIN (where that can say its width).
// The reading takes time bounded by the bytes read and the cells made: an input
// that takes longer is a finding, as a crash is.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "art/formats.h"
#include "art/picture.h"
#include "art/readers.h"
#include "art/writers.h"
#include "time_bound.h"

namespace {

constexpr art::Format kFormat = art::Format::ART_FUZZ_FORMAT;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "art reader fuzz (%s): %s\n", art::FormatName(kFormat), what);
    std::abort();
}

using fuzz_support::kSecondsForTheCanvas;
using fuzz_support::kSecondsPerByte;

void CheckPictures(const art::Piece& piece) {
    const int lastPage = art::PageCount(piece) - 1;
    for (const uint8_t mode : {uint8_t{1}, uint8_t{3}, uint8_t{7}}) {
        for (const int page : {0, lastPage}) {
            const art::Picture picture = art::MakePicture(piece, {mode, page * platform::kTextRows});
            Require(picture.MemoryImage().size() == 7 + 2 * picture.cells.size(), "a memory image of its cells");
        }
    }
}

void CheckWritten(const art::Piece& piece) {
    const art::WrittenFile ansi = art::WriteAnsi(piece);
    const art::Piece fromAnsi = art::ReadPiece(ansi.bytes, art::Format::Ansi);
    if (ansi.notes.empty()) {
        Require(fromAnsi.cells == piece.cells, "the written ANSI reads back as the same cells");
        Require(fromAnsi.iceColors == piece.iceColors, "the written ANSI keeps iCE colours");
    }
    if (piece.cells.Width() % 2 == 0 && piece.cells.Width() <= 510) {
        const art::Piece fromBinary = art::ReadPiece(art::WriteBinary(piece).bytes, art::Format::Binary);
        Require(fromBinary.cells == piece.cells, "the written BIN reads back as the same cells");
    }
    (void)art::WriteTerminalText(piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> file(data, size);
    art::Piece piece;
    bool read = true;
    fuzz_support::RequireWithin(kSecondsForTheCanvas + kSecondsPerByte * static_cast<double>(size),
                                "read, or refused, in time bounded by its bytes", [&] {
                                    try {
                                        piece = art::ReadPiece(file, kFormat);
                                    } catch (const art::ArtError&) {
                                        read = false;
                                    }
                                });
    if (!read) return 0;
    const art::CellGrid& cells = piece.cells;
    Require(cells.Width() >= 1 && cells.Width() <= art::kMaxWidth, "the width in bounds");
    Require(cells.Height() >= 0 && cells.Height() <= art::kMaxHeight, "the height in bounds");
    Require(cells.Cells().size() == static_cast<std::size_t>(cells.Width()) * static_cast<std::size_t>(cells.Height()),
            "a cell for each place");
    CheckPictures(piece);
    // Every path of the writers is taken by a piece of a million cells; a larger
    // one, such as a piece of the widest and tallest, only takes them longer.
    constexpr std::size_t kMostCellsWritten = std::size_t{1} << 20;
    if (cells.Cells().size() <= kMostCellsWritten) CheckWritten(piece);
    return 0;
}
