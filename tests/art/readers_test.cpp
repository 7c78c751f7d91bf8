// Which reader a file goes to.

#include "art/readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_pieces.h"
#include "pieces.h"

namespace art {
namespace {

using namespace art_pieces;

TEST(ReadersTest, ReadPieceNamedReadsWhatItFinds) {
    const Piece piece = ReadPieceNamed("tundra", TundraScreen());
    EXPECT_EQ(piece.format, Format::Tundra);
    EXPECT_EQ(piece.cells.Height(), 25);
    EXPECT_THROW((void)ReadPieceNamed("demo1.pic", Of("\xFD")), ArtError) << "a picture is no piece";
    EXPECT_THROW((void)ReadPieceNamed("notes", Of("just words")), ArtError);
}

// A width given to a format with a width of its own is noted, and not used.
TEST(ReadersTest, AFormatWithAWidthOfItsOwnKeepsIt) {
    ReadOptions narrow;
    narrow.width = 1;
    const Piece piece = ReadPiece(PlainXBin(), Format::XBin, narrow);
    EXPECT_EQ(piece.notes, std::vector<std::string>{"the width is the XBin file's own"});
    EXPECT_EQ(piece.cells.Width(), 80);
    EXPECT_EQ(ReadPiece(Of("ab"), Format::Binary, narrow).cells.Width(), 1);
}

}  // namespace
}  // namespace art
