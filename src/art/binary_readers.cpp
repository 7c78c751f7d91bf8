// The formats that lay their cells out in the video buffer's own form: BIN, XBin,
// ADF and IDF.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "art/private/bytes.h"
#include "art/private/canvas.h"
#include "art/private/format_readers.h"
#include "art/private/xbin.h"

namespace art::readers {
namespace {

constexpr int kVgaGlyphHeight = 16;
constexpr int kGlyphs = 256;
constexpr std::size_t kVgaFontBytes = kVgaGlyphHeight * kGlyphs;
constexpr std::size_t kPaletteBytes = 16 * 3;
constexpr int kMaxLevel = 63;

// A colour of the VGA's DAC, 0-63 a component.
platform::DacColor DacColor(std::span<const uint8_t> levels, bool& outOfRange) {
    const auto level = [&](uint8_t value) {
        outOfRange |= value > kMaxLevel;
        return static_cast<uint8_t>(std::min<int>(value, kMaxLevel));
    };
    return {level(levels[0]), level(levels[1]), level(levels[2])};
}

// The sixteen colours that `dacEntries` of `palette` (three levels an entry) give
// attribute colours 0-15.
Palette ReadPalette(std::span<const uint8_t> palette, std::span<const uint8_t, 16> dacEntries, Piece& piece) {
    Palette colors{};
    bool outOfRange = false;
    for (std::size_t index = 0; index < colors.size(); ++index) {
        colors[index] = DacColor(palette.subspan(std::size_t{dacEntries[index]} * 3, 3), outOfRange);
    }
    if (outOfRange) piece.notes.emplace_back("palette levels above 63 are taken as 63");
    return colors;
}

constexpr std::array<uint8_t, 16> kInOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

Font ReadFont(std::span<const uint8_t> rows, int glyphHeight) { return Font(glyphHeight, rows); }

// `width` cells to a row from character/attribute pairs; a last row that the
// pairs do not fill is filled up with blanks.
CellGrid CellsOf(std::span<const uint8_t> pairs, int width, Piece& piece) {
    if (pairs.size() % 2 != 0) piece.notes.emplace_back("the last byte is half a cell and is left out");
    const std::size_t cells = pairs.size() / 2;
    const std::size_t rows = (cells + static_cast<std::size_t>(width) - 1) / static_cast<std::size_t>(width);
    if (rows > static_cast<std::size_t>(kMaxHeight)) {
        throw ArtError("the piece has " + std::to_string(rows) + " rows; a piece has at most " +
                       std::to_string(kMaxHeight));
    }
    CellGrid grid(width, static_cast<int>(rows));
    for (std::size_t cell = 0; cell < cells; ++cell) {
        grid.At(static_cast<int>(cell / static_cast<std::size_t>(width)),
                static_cast<int>(cell % static_cast<std::size_t>(width))) = {pairs[2 * cell], pairs[2 * cell + 1]};
    }
    if (cells % static_cast<std::size_t>(width) != 0) {
        piece.notes.emplace_back("the last row is filled up with blanks");
    }
    return grid;
}

// Takes `size` bytes from `at` on, or throws, naming the part the file ends in.
std::span<const uint8_t> Take(std::span<const uint8_t> content, std::size_t& at, std::size_t size, const char* part) {
    if (content.size() - at < size) throw ArtError(std::string("the file ends inside its ") + part);
    const std::span<const uint8_t> taken = content.subspan(at, size);
    at += size;
    return taken;
}

// XBin's compression (art/private/xbin.h). A run that goes on past its row is
// taken as it is.
void Decompress(std::span<const uint8_t> data, CellGrid& grid, Piece& piece) {
    const std::size_t total = grid.Cells().size();
    const auto width = static_cast<std::size_t>(grid.Width());
    std::size_t cell = 0;
    std::size_t at = 0;
    const auto fail = [&] {
        throw ArtError("the XBin image ends after " + std::to_string(cell) + " of its " + std::to_string(total) +
                       " cells");
    };
    const auto next = [&] {
        if (at == data.size()) fail();
        return data[at++];
    };
    bool runPastEnd = false;
    while (cell < total) {
        const uint8_t counter = next();
        const auto kind = static_cast<xbin::Run>(counter >> xbin::kRunShift);
        std::size_t count = (counter & xbin::kCountBits) + 1u;
        if (count > total - cell) {
            runPastEnd = true;
            count = total - cell;
        }
        const uint8_t shared = kind == xbin::Run::Pairs ? 0 : next();
        const uint8_t sharedAttribute = kind == xbin::Run::Pair ? next() : 0;
        for (std::size_t repeat = 0; repeat < count; ++repeat, ++cell) {
            display::Cell& target = grid.At(static_cast<int>(cell / width), static_cast<int>(cell % width));
            switch (kind) {
                case xbin::Run::Pairs: {
                    const uint8_t character = next();
                    target = {character, next()};
                    break;
                }
                case xbin::Run::Character: target = {shared, next()}; break;
                case xbin::Run::Attribute: target = {next(), shared}; break;
                case xbin::Run::Pair: target = {shared, sharedAttribute}; break;
            }
        }
    }
    if (runPastEnd) piece.notes.emplace_back("a compressed run goes past the end of the image and is cut");
}

// ADF: a version byte, 64 DAC entries, an 8x16 font, then the cells.
namespace adf {
constexpr uint8_t kVersion = 1;
constexpr std::size_t kPaletteBytes = 64 * 3;
constexpr int kWidth = 80;
// The DAC entries that the EGA-compatible attribute palette gives colours 0-15.
constexpr std::array<uint8_t, 16> kDacEntries = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
}  // namespace adf

// IDF: "\x04" "1.4", then x1, y1, x2, y2 (words); the cells; at the end an 8x16
// font and 16 palette entries.
namespace idf {
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kRightColumn = 8;
constexpr std::size_t kRunBytes = 6;  // 01h 00h, the count, the cell
}  // namespace idf

}  // namespace

void ReadBinary(std::span<const uint8_t> content, int width, Piece& piece) {
    piece.cells = CellsOf(content, width, piece);
}

void ReadXBin(std::span<const uint8_t> content, Piece& piece) {
    if (!StartsWith(content, kXBinId)) throw ArtError("not an XBin file: it does not begin with XBIN and 1Ah");
    std::size_t at = 0;
    const std::span<const uint8_t> header = Take(content, at, xbin::kHeaderBytes, "header");
    const int width = ReadLittle16(header, xbin::kWidthAt);
    const int height = ReadLittle16(header, xbin::kHeightAt);
    const int glyphHeight = header[xbin::kFontHeightAt];
    const uint8_t flags = header[xbin::kFlagsAt];
    if (width == 0 || height == 0) throw ArtError("the XBin file holds no image, only a palette or a font");
    CellGrid::CheckBounds(width, height);
    if (flags & xbin::kPaletteFlag) {
        piece.palette = ReadPalette(Take(content, at, xbin::kPaletteBytes, "palette"), kInOrder, piece);
    }
    const int glyphCount = flags & xbin::kFiveTwelveFlag ? 2 * kGlyphs : kGlyphs;
    if (flags & xbin::kFontFlag) {
        if (glyphHeight < 1 || glyphHeight > xbin::kMaxGlyphHeight) {
            throw ArtError("the XBin font's glyphs are " + std::to_string(glyphHeight) +
                           " rows high; they may be 1 to 32");
        }
        const std::size_t fontBytes = static_cast<std::size_t>(glyphHeight) * static_cast<std::size_t>(glyphCount);
        piece.font = ReadFont(Take(content, at, fontBytes, "font"), glyphHeight);
    } else if (flags & xbin::kFiveTwelveFlag) {
        throw ArtError("the XBin file asks for 512 characters but holds no font for them");
    }
    piece.iceColors = (flags & xbin::kNonBlinkFlag) != 0;
    const std::span<const uint8_t> data = content.subspan(at);
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (flags & xbin::kCompressedFlag) {
        // No image is taken in whose data cannot be there: at best three bytes
        // make a run of 64 cells.
        if (data.size() < (cells + xbin::kMaxRun - 1) / xbin::kMaxRun * 3) {
            throw ArtError("the XBin image's compressed data is too short for its " + std::to_string(cells) + " cells");
        }
        CellGrid grid(width, height);
        Decompress(data, grid, piece);
        piece.cells = std::move(grid);
    } else {
        if (data.size() < 2 * cells) {
            throw ArtError("the XBin image ends after " + std::to_string(data.size() / 2) + " of its " +
                           std::to_string(cells) + " cells");
        }
        piece.cells = CellsOf(data.first(2 * cells), width, piece);
    }
}

void ReadArtworx(std::span<const uint8_t> content, Piece& piece) {
    std::size_t at = 0;
    const uint8_t version = Take(content, at, 1, "header")[0];
    if (version != adf::kVersion) {
        throw ArtError("not an ADF file of a version this reader knows: its version byte is " +
                       std::to_string(version) + ", not 1");
    }
    piece.palette = ReadPalette(Take(content, at, adf::kPaletteBytes, "palette"), adf::kDacEntries, piece);
    piece.font = ReadFont(Take(content, at, kVgaFontBytes, "font"), kVgaGlyphHeight);
    piece.iceColors = true;
    piece.cells = CellsOf(content.subspan(at), adf::kWidth, piece);
}

void ReadIceDraw(std::span<const uint8_t> content, Piece& piece) {
    if (!StartsWith(content, kIceDrawId)) throw ArtError("not an IDF file: it does not begin with 04h and \"1.4\"");
    if (content.size() < idf::kHeaderBytes + kVgaFontBytes + kPaletteBytes) {
        throw ArtError("the file ends before its header, font and palette are all there");
    }
    const int width = ReadLittle16(content, idf::kRightColumn) + 1;
    Canvas canvas(width);
    const std::span<const uint8_t> trailer = content.last(kVgaFontBytes + kPaletteBytes);
    const std::span<const uint8_t> data = content.subspan(idf::kHeaderBytes,
                                                          content.size() - idf::kHeaderBytes - trailer.size());
    std::size_t at = 0;
    for (; at + 2 <= data.size(); at += 2) {
        if (data[at] != 1 || data[at + 1] != 0) {
            canvas.Put({data[at], data[at + 1]});
            continue;
        }
        if (at + idf::kRunBytes > data.size()) break;
        const display::Cell repeated{data[at + 4], data[at + 5]};
        canvas.PutRepeated(repeated, ReadLittle16(data, at + 2));
        at += idf::kRunBytes - 2;
    }
    if (at < data.size()) piece.notes.emplace_back("the cells end inside a cell or a run, which is left out");
    piece.font = ReadFont(trailer.first(kVgaFontBytes), kVgaGlyphHeight);
    piece.palette = ReadPalette(trailer.last(kPaletteBytes), kInOrder, piece);
    piece.iceColors = true;
    piece.cells = std::move(canvas).Take();
}

}  // namespace art::readers
