// The pictures made from pieces of art, held against another renderer of the art
// world: ansilove draws each piece from its own file (its SAUCE record deciding
// the width and iCE colours) and the picture's payload as a BIN of 80 columns,
// and the two drawings must be the same pixels where both have them; where only
// the picture has pixels (blanks filling up a small piece) they must be black.
// ansilove draws XBin, ADF and IDF pieces 8 pixels to a column whatever it is
// told, so their pictures are drawn so too. Both drawings of a piece with iCE
// colours are made with them (-i), as ansilove takes them from the SAUCE record
// of an ANSI piece but not of a BIN. A piece in a format that carries a font
// carries the font ansilove draws with, taken from its drawing of every
// character, so that the fonts make no difference. A cell whose attribute 1Ah the
// picture changed, so that the show's loader reads its file whole, is left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "art/editor_pieces.h"
#include "art/picture.h"
#include "art/readers.h"
#include "picture_file/picture_file.h"
#include "support/png_image.h"
#include "support/temp_directory.h"

namespace {

using art_pieces::Bytes;
using testing_support::PngImage;
using testing_support::TempDirectory;

constexpr int kCellHeight = 16;

bool HaveAnsilove() { return std::system("command -v ansilove >/dev/null 2>&1") == 0; }

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file) << path;
}

// Runs ansilove with `options` on `input`, into `output`, and reads the drawing.
PngImage Draw(const std::string& options, const std::filesystem::path& input, const std::filesystem::path& output) {
    const std::string command = "ansilove -q " + options + " '" + input.string() + "' -o '" + output.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::optional<PngImage> image = PngImage::Read(output.string());
    EXPECT_TRUE(image) << "no drawing from: " << command;
    return image.value_or(PngImage{});
}

// The font ansilove draws with: every character drawn 8 pixels wide, a glyph
// row a byte, bit 7 the leftmost pixel.
Bytes AnsiloveFont(const TempDirectory& directory) {
    constexpr int kPerRow = 80;
    Bytes cells;
    for (int code = 0; code < 256; ++code) cells.insert(cells.end(), {static_cast<uint8_t>(code), 0x0F});
    // Whole rows: ansilove draws no row that the cells do not fill.
    cells.resize(2 * kPerRow * 4, 0);
    WriteFile(directory / "font.bin", cells);
    const PngImage drawing = Draw("-b 8 -c 80", directory / "font.bin", directory / "font.png");
    EXPECT_EQ(drawing.width, 8u * kPerRow);
    EXPECT_EQ(drawing.height, 4u * kCellHeight);
    if (drawing.height < 4u * kCellHeight) return {};
    Bytes font;
    for (int code = 0; code < 256; ++code) {
        for (int line = 0; line < kCellHeight; ++line) {
            uint8_t bits = 0;
            for (int pixel = 0; pixel < 8; ++pixel) {
                const std::size_t x = static_cast<std::size_t>((code % kPerRow) * 8 + pixel);
                const std::size_t y = static_cast<std::size_t>((code / kPerRow) * kCellHeight + line);
                if (drawing.rgb[3 * (y * drawing.width + x)] != 0) bits |= static_cast<uint8_t>(0x80 >> pixel);
            }
            font.push_back(bits);
        }
    }
    return font;
}

struct OracleCase {
    const char* name;
    const char* fileName;
    Bytes file;
    int columnPixels = 9;
};

// Pixel (x, y) of an RGB drawing.
const uint8_t* Pixel(const PngImage& image, uint32_t x, uint32_t y) { return &image.rgb[3 * (y * image.width + x)]; }

// The cells (row, column) at whose attribute a record of the picture's file begins,
// whose attribute 1Ah in the piece the picture made another.
std::set<std::pair<uint32_t, uint32_t>> MendedCells(const art::Piece& piece, const art::Picture& picture) {
    std::set<std::pair<uint32_t, uint32_t>> mended;
    const std::size_t firstStart = picture_file::kRecordBytes - picture_file::kHeaderBytes;
    for (std::size_t at = firstStart; at < 2 * picture.cells.size(); at += picture_file::kRecordBytes) {
        const int row = static_cast<int>(at / 2) / picture.columns;
        const int column = static_cast<int>(at / 2) % picture.columns;
        if (row < piece.cells.Height() && column < piece.cells.Width() &&
            piece.cells.At(row, column).attribute == 0x1A && picture.At(row, column).attribute != 0x1A) {
            mended.emplace(row, column);
        }
    }
    return mended;
}

void Compare(const OracleCase& c, const TempDirectory& directory) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path art = directory / c.fileName;
    WriteFile(art, c.file);
    const art::Piece piece = art::ReadPieceNamed(c.fileName, c.file);
    const art::Picture picture = art::MakePicture(piece);
    for (const std::string& note : picture.notes) std::cout << "    " << c.fileName << ": " << note << "\n";
    const std::filesystem::path payload = directory / (std::string(c.fileName) + ".picture.bin");
    WriteFile(payload, picture.Payload());

    const std::string ice = piece.iceColors ? " -i" : "";
    const PngImage ofArt = Draw("-S -b 9" + ice, art, directory / (std::string(c.fileName) + ".png"));
    const std::string pictureOptions = "-b " + std::to_string(c.columnPixels) + " -c 80" + ice;
    const PngImage ofPicture = Draw(pictureOptions, payload, directory / (std::string(c.fileName) + ".picture.png"));
    ASSERT_EQ(ofPicture.width, static_cast<uint32_t>(80 * c.columnPixels));
    ASSERT_EQ(ofPicture.height, static_cast<uint32_t>(25 * kCellHeight));

    const std::set<std::pair<uint32_t, uint32_t>> mended = MendedCells(piece, picture);
    int differing = 0;
    for (uint32_t y = 0; y < ofPicture.height; ++y) {
        for (uint32_t x = 0; x < ofPicture.width; ++x) {
            if (mended.contains({y / kCellHeight, x / static_cast<uint32_t>(c.columnPixels)})) continue;
            const uint8_t* mine = Pixel(ofPicture, x, y);
            const bool shared = x < ofArt.width && y < ofArt.height;
            const uint8_t black[3] = {0, 0, 0};
            const uint8_t* theirs = shared ? Pixel(ofArt, x, y) : black;
            if (std::equal(mine, mine + 3, theirs)) continue;
            if (differing++ == 0) {
                ADD_FAILURE() << "first difference at pixel (" << x << ", " << y << "), cell row " << y / kCellHeight
                              << " column " << x / static_cast<uint32_t>(c.columnPixels)
                              << (shared ? "" : ", outside ansilove's drawing");
            }
        }
    }
    EXPECT_EQ(differing, 0) << "pixels that differ";
}

TEST(ArtOracleTest, PicturesDrawAsAnsiloveDrawsThePieces) {
    if (!HaveAnsilove()) GTEST_SKIP() << "ansilove is not installed, so no picture is held against it";
    const TempDirectory directory;
    const Bytes font = AnsiloveFont(directory);
    const OracleCase cases[] = {
        {"80 columns, cursor moves, no SAUCE", "framed.ans", art_pieces::FramedScreenAnsi()},
        {"iCE colours from SAUCE", "ice.ans", art_pieces::IceColorsAnsi()},
        {"taller than the screen", "tall.ans", art_pieces::TallAnsi()},
        {"wider than the screen", "wide.ans", art_pieces::WideAnsi()},
        {"narrower and shorter than the screen", "narrow.ans", art_pieces::NarrowAnsi()},
        {"BIN of 160 columns without SAUCE", "wide.bin", art_pieces::WideBinary()},
        {"BIN with SAUCE and iCE colours", "screen.bin", art_pieces::ScreenBinary()},
        {"XBin with a palette, compressed", "palette.xb", art_pieces::PaletteXBin(), 8},
        {"XBin, raw, blinking", "plain.xb", art_pieces::PlainXBin(), 8},
        {"PCBoard", "bbs.pcb", art_pieces::PcBoardScreen()},
        {"TundraDraw", "tundra.tnd", art_pieces::TundraScreen()},
        {"text", "release.nfo", art_pieces::NfoText()},
        {"ADF", "artworx.adf", art_pieces::ArtworxScreen(font), 8},
        {"IDF", "icedraw.idf", art_pieces::IceDrawScreen(font), 8},
    };
    for (const OracleCase& c : cases) Compare(c, directory);
}

}  // namespace
