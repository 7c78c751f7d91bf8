// The canvas of the stream formats under the pieces that make it work hardest:
// each leaves the cells it wrote and nothing else, whether its pattern comes once
// or fills a file.

#include "art/private/canvas.h"

#include <gtest/gtest.h>

#include "art/readers.h"
#include "hostile_pieces.h"

namespace art {
namespace {

using art_hostile::HostilePattern;

CellGrid Expected(const HostilePattern& pattern) {
    CellGrid grid(art_hostile::kWidth, kMaxHeight);
    for (const art_hostile::Written& cell : pattern.cells) grid.At(cell.row, cell.column) = {cell.character, 0x07};
    return grid;
}

// Where two grids of one size first differ, for the failure's message.
std::string FirstDifference(const CellGrid& got, const CellGrid& want) {
    for (int row = 0; row < want.Height(); ++row) {
        for (int column = 0; column < want.Width(); ++column) {
            const display::Cell a = got.At(row, column);
            const display::Cell b = want.At(row, column);
            if (a == b) continue;
            return "row " + std::to_string(row) + " column " + std::to_string(column) + ": got " +
                   std::to_string(a.character) + ", want " + std::to_string(b.character);
        }
    }
    return "none";
}

TEST(CanvasTest, HostilePiecesLeaveTheirCells) {
    constexpr std::size_t kFileBytes = 8 << 10;
    for (const HostilePattern& pattern : art_hostile::HostilePatterns()) {
        SCOPED_TRACE(pattern.name);
        const CellGrid want = Expected(pattern);
        for (const art_pieces::Bytes& file :
             {art_hostile::HostilePiece(pattern, 1), art_hostile::HostilePiece(pattern, 2),
              art_hostile::HostilePieceOfSize(pattern, kFileBytes)}) {
            SCOPED_TRACE(std::to_string(file.size()) + " bytes");
            const Piece piece = ReadPiece(file, pattern.format, art_hostile::WidestReading());
            ASSERT_EQ(piece.cells.Width(), want.Width());
            ASSERT_EQ(piece.cells.Height(), want.Height());
            EXPECT_TRUE(piece.cells == want) << FirstDifference(piece.cells, want);
        }
    }
}

}  // namespace
}  // namespace art
