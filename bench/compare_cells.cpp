// compare_cells: how far two pictures of a text screen differ, cell by cell, for
// scripts/measure-against-dosbox.
//
//   compare_cells EXPECTED.png ACTUAL.png CELLS [--levels]
//
// Both images are 720x400 pictures of an 80x25 screen of 9x16 cells; the first
// CELLS cells, row by row, are compared. Each pixel is taken as the nearest of the
// adapter's sixteen colours, so that an emulator's own rounding of them (a 16-bit
// surface's 0xAD for 0xAA, say) is no difference; with --levels, for screens whose
// palette was changed, as each channel's top five bits: the precision of the 16-bit
// surface DOSBox draws on, which rounds the DAC's 6-bit levels to five bits for red
// and blue. It prints the pixels that differ in each cell's first eight columns and
// in its ninth, the cells that are identical, and each cell that is not.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/palette.h"
#include "support/png_image.h"

namespace {

constexpr uint32_t kWidth = 720;
constexpr uint32_t kHeight = 400;
constexpr int kColumns = 80;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kGlyphWidth = 8;

// The number of the palette colour nearest to each pixel.
std::vector<uint32_t> PaletteIndices(const testing_support::PngImage& image) {
    std::vector<uint32_t> indices(image.rgb.size() / 3);
    for (std::size_t pixel = 0; pixel < indices.size(); ++pixel) {
        const uint8_t* rgb = &image.rgb[3 * pixel];
        int nearest = 0;
        int nearestDistance = 1 << 30;
        for (int index = 0; index < 16; ++index) {
            const display::Rgb color = display::PaletteColor(static_cast<uint8_t>(index));
            const int red = rgb[0] - color.red;
            const int green = rgb[1] - color.green;
            const int blue = rgb[2] - color.blue;
            const int distance = red * red + green * green + blue * blue;
            if (distance < nearestDistance) {
                nearest = index;
                nearestDistance = distance;
            }
        }
        indices[pixel] = static_cast<uint32_t>(nearest);
    }
    return indices;
}

// Each pixel's levels, red, green and blue at five bits, as one number.
std::vector<uint32_t> FiveBitLevels(const testing_support::PngImage& image) {
    std::vector<uint32_t> levels(image.rgb.size() / 3);
    for (std::size_t pixel = 0; pixel < levels.size(); ++pixel) {
        const uint8_t* rgb = &image.rgb[3 * pixel];
        levels[pixel] = uint32_t{rgb[0]} >> 3 << 10 | uint32_t{rgb[1]} >> 3 << 5 | uint32_t{rgb[2]} >> 3;
    }
    return levels;
}

}  // namespace

int main(int argc, char** argv) {
    const bool levels = argc == 5 && std::string(argv[4]) == "--levels";
    const int cells = argc == 4 || levels ? std::atoi(argv[3]) : 0;
    if (cells < 1 || cells > kColumns * 25) {
        std::fprintf(stderr, "usage: compare_cells EXPECTED.png ACTUAL.png CELLS (1-2000) [--levels]\n");
        return 2;
    }
    std::vector<uint32_t> images[2];
    for (int which = 0; which < 2; ++which) {
        const auto image = testing_support::PngImage::Read(argv[1 + which]);
        if (!image || image->width != kWidth || image->height != kHeight) {
            std::fprintf(stderr, "compare_cells: %s is no 720x400 PNG image\n", argv[1 + which]);
            return 1;
        }
        images[which] = levels ? FiveBitLevels(*image) : PaletteIndices(*image);
    }
    int glyphPixels = 0;
    int ninthPixels = 0;
    int identical = 0;
    std::string differing;
    for (int cell = 0; cell < cells; ++cell) {
        const int row = cell / kColumns;
        const int column = cell % kColumns;
        int inGlyph = 0;
        int inNinth = 0;
        for (int line = 0; line < kCellHeight; ++line) {
            for (int dot = 0; dot < kCellWidth; ++dot) {
                const std::size_t at = static_cast<std::size_t>(row * kCellHeight + line) * kWidth +
                                       static_cast<std::size_t>(column * kCellWidth + dot);
                if (images[0][at] == images[1][at]) continue;
                ++(dot < kGlyphWidth ? inGlyph : inNinth);
            }
        }
        glyphPixels += inGlyph;
        ninthPixels += inNinth;
        if (inGlyph == 0 && inNinth == 0) {
            ++identical;
            continue;
        }
        char line[96];
        std::snprintf(line, sizeof line, "  cell %4d (row %2d, column %2d): %3d in columns 1-8, %2d in column 9\n",
                      cell, row, column, inGlyph, inNinth);
        differing += line;
    }
    std::printf("pixels that differ in columns 1-8: %d of %d\n", glyphPixels, cells * kGlyphWidth * kCellHeight);
    std::printf("pixels that differ in column 9:    %d of %d\n", ninthPixels, cells * kCellHeight);
    std::printf("identical cells: %d of %d\n", identical, cells);
    if (!differing.empty()) std::printf("cells that differ:\n%s", differing.c_str());
    return 0;
}
