#include "art/picture.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "display/attribute_look.h"
#include "display/palette.h"
#include "picture_file/picture_file.h"
#include "platform/text_modes.h"

namespace art {
namespace {

constexpr int kRows = platform::kTextRows;
constexpr uint8_t kBlinkBit = 0x80;

bool IsAdapterPalette(const Palette& palette) {
    for (std::size_t index = 0; index < palette.size(); ++index) {
        if (display::RgbOf(palette[index]) != display::PaletteColor(static_cast<uint8_t>(index))) return false;
    }
    return true;
}

// The attribute in the adapter's colours of each attribute in the piece's own
// palette.
std::array<uint8_t, 256> PaletteMap(const Palette& palette, bool iceColors) {
    std::array<uint8_t, 16> foreground{};
    std::array<uint8_t, 16> background{};
    for (std::size_t index = 0; index < palette.size(); ++index) {
        const display::Rgb color = display::RgbOf(palette[index]);
        foreground[index] = display::NearestPaletteIndex(color);
        background[index] = display::NearestPaletteIndex(color, iceColors ? 16 : 8);
    }
    std::array<uint8_t, 256> map{};
    for (std::size_t attribute = 0; attribute < map.size(); ++attribute) {
        const uint8_t fore = foreground[attribute & 0x0F];
        map[attribute] = static_cast<uint8_t>(iceColors ? background[attribute >> 4] << 4 | fore
                                                        : (attribute & kBlinkBit) |
                                                              background[attribute >> 4 & 7] << 4 | fore);
    }
    return map;
}

bool IsAdapterFontName(std::string_view name) {
    return name.empty() || name.starts_with("IBM VGA") || name.starts_with("IBM EGA");
}

// "row 7" or "rows 1-25", counted from 1.
std::string RowsText(int first, int last) {
    return first == last ? "row " + std::to_string(first)
                         : "rows " + std::to_string(first) + "-" + std::to_string(last);
}

// What a screen of `columns` shows of `grid` from `firstRow`, where it is not all.
std::vector<std::string> ShapeNotes(const CellGrid& grid, int columns, int firstRow) {
    std::vector<std::string> notes;
    const int shownRows = std::min(kRows, grid.Height() - firstRow);
    if (grid.Width() > columns) {
        notes.push_back("cut from " + std::to_string(grid.Width()) + " to " + std::to_string(columns) + " columns");
    } else if (grid.Width() < columns && grid.Height() > 0) {
        notes.push_back("padded from " + std::to_string(grid.Width()) + " to " + std::to_string(columns) +
                        " columns with blanks");
    }
    if (grid.Height() > kRows || firstRow > 0) {
        notes.push_back("shows " + RowsText(firstRow + 1, firstRow + shownRows) + " of " +
                        std::to_string(grid.Height()));
    }
    if (grid.Height() == 0) {
        notes.emplace_back("the piece has no rows, so the screen is blank");
    } else if (shownRows < kRows) {
        notes.push_back("padded from " + std::to_string(shownRows) + " to " + std::to_string(kRows) +
                        " rows with blanks");
    }
    return notes;
}

constexpr std::array<uint8_t, 256> kSameAttributes = [] {
    std::array<uint8_t, 256> same{};
    for (std::size_t attribute = 0; attribute < same.size(); ++attribute) {
        same[attribute] = static_cast<uint8_t>(attribute);
    }
    return same;
}();

}  // namespace

uint16_t Picture::Segment() const { return platform::TextModeOf(videoMode)->segment; }

std::vector<uint8_t> Picture::Payload() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * cells.size());
    for (const display::Cell& cell : cells) {
        bytes.push_back(cell.character);
        bytes.push_back(cell.attribute);
    }
    return bytes;
}

std::vector<uint8_t> Picture::MemoryImage() const { return picture_file::MakeFile(Segment(), 0, Payload()); }

std::array<uint8_t, 256> AdapterAttributes(const Piece& piece) {
    if (!piece.palette || IsAdapterPalette(*piece.palette)) return kSameAttributes;
    return PaletteMap(*piece.palette, piece.iceColors);
}

Picture MakePicture(const Piece& piece, const PictureOptions& options) {
    const std::optional<platform::TextMode> mode = platform::TextModeOf(options.videoMode);
    if (!mode) {
        throw ArtError("video mode " + std::to_string(options.videoMode) +
                       " is no text mode; a picture is for modes 0-3 and 7");
    }
    const CellGrid& grid = piece.cells;
    if (options.firstRow < 0 || (options.firstRow > 0 && options.firstRow >= grid.Height())) {
        throw ArtError("the piece has " + std::to_string(grid.Height()) + " rows; row " +
                       std::to_string(options.firstRow + 1) + " is not one of them");
    }
    Picture picture;
    picture.videoMode = options.videoMode;
    picture.columns = mode->columns;
    picture.cells.assign(static_cast<std::size_t>(kRows * picture.columns), display::Cell{});
    picture.notes = ShapeNotes(grid, picture.columns, options.firstRow);
    std::vector<std::string>& notes = picture.notes;

    const int shownRows = std::min(kRows, grid.Height() - options.firstRow);
    const int shownColumns = std::min(picture.columns, grid.Width());
    const bool ownPalette = piece.palette && !IsAdapterPalette(*piece.palette);
    const std::array<uint8_t, 256> attributes = AdapterAttributes(piece);
    const bool monochrome = mode->Monochrome();
    const platform::AttributeBit7 pieceBit7 =
        piece.iceColors ? platform::AttributeBit7::BackgroundIntensity : platform::AttributeBit7::Blink;
    // Cells whose bit 7 the screen shows otherwise than the piece means it.
    int otherwiseShown = 0;
    const bool intensityScreen = options.bit7 == platform::AttributeBit7::BackgroundIntensity;
    for (int row = 0; row < shownRows; ++row) {
        for (int column = 0; column < shownColumns; ++column) {
            display::Cell cell = grid.At(options.firstRow + row, column);
            cell.attribute = attributes[cell.attribute];
            if (monochrome) cell.attribute = display::NearestMonochromeAttribute(cell.attribute, pieceBit7);
            if ((cell.attribute & kBlinkBit) && piece.iceColors != intensityScreen) ++otherwiseShown;
            picture.cells[static_cast<std::size_t>(row * picture.columns + column)] = cell;
        }
    }

    if (ownPalette) notes.emplace_back("its own palette is shown in the nearest of the adapter's colours");
    if (piece.font) {
        notes.push_back("its own font (" + std::to_string(piece.font->GlyphCount()) + " characters, 8x" +
                        std::to_string(piece.font->GlyphHeight()) + ") is not shown: the adapter draws its own");
    } else if (!IsAdapterFontName(piece.fontName)) {
        notes.push_back("it was drawn for the font \"" + piece.fontName + "\": the adapter draws its own");
    }
    if (monochrome) notes.emplace_back("its colours are shown as the monochrome adapter's normal, bright and reverse");
    picture.needsIceColors = otherwiseShown > 0 && piece.iceColors;
    if (picture.needsIceColors) {
        notes.push_back(std::to_string(otherwiseShown) +
                        " cells have bright backgrounds (iCE colours), which this screen shows as blinking");
    } else if (otherwiseShown > 0) {
        notes.push_back(std::to_string(otherwiseShown) +
                        " cells blink, which this screen shows as bright backgrounds (iCE colours)");
    }
    // The picture's file is one that the show's loader reads whole.
    std::vector<uint8_t> payload = picture.Payload();
    const std::vector<std::string> mended = picture_file::MakeLoadable(payload, picture.columns);
    for (std::size_t cell = 0; cell < picture.cells.size(); ++cell)
        picture.cells[cell].attribute = payload[2 * cell + 1];
    notes.insert(notes.end(), mended.begin(), mended.end());
    return picture;
}

std::string NeedsIceColoursNote(std::string_view howToShow) {
    return "needs iCE colours: " + std::string(howToShow) + " shows its bright backgrounds instead of blinking";
}

int PageCount(const Piece& piece) { return std::max(1, (piece.cells.Height() + kRows - 1) / kRows); }

std::vector<Picture> MakePages(const Piece& piece, uint8_t videoMode) {
    std::vector<Picture> pages;
    for (int page = 0; page < PageCount(piece); ++page) {
        pages.push_back(MakePicture(piece, {.videoMode = videoMode, .firstRow = page * kRows}));
    }
    return pages;
}

}  // namespace art
