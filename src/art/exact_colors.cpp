#include "art/private/exact_colors.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace art {
namespace {

constexpr std::size_t kSlots = 16;
constexpr uint32_t kBright = 8;

int SquaredDistance(platform::DacColor a, platform::DacColor b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// The palette's number nearest to `color`; a tie goes to the lower number.
uint8_t NearestSlot(const Palette& palette, platform::DacColor color) {
    std::size_t best = 0;
    for (std::size_t slot = 1; slot < palette.size(); ++slot) {
        if (SquaredDistance(color, palette[slot]) < SquaredDistance(color, palette[best])) best = slot;
    }
    return static_cast<uint8_t>(best);
}

// The characters whose glyphs show no foreground, and the one that shows no
// background, in the adapter's font and most others.
bool ShowsForeground(uint8_t character) { return character != 0x00 && character != 0x20 && character != 0xFF; }
bool ShowsBackground(uint8_t character) { return character != 0xDB; }

platform::DacColor AdapterDacColor(uint32_t number) {
    return display::DacColorOf(display::PaletteColor(static_cast<uint8_t>(number)));
}

}  // namespace

ColorTable::ColorTable() {
    for (uint32_t number = 0; number < kAdapterColors; ++number) {
        colors_.push_back(AdapterDacColor(number));
        numbers_.emplace(Key(colors_.back()), number);
    }
}

uint32_t ColorTable::NumberOf(platform::DacColor color) {
    const auto [found, added] = numbers_.try_emplace(Key(color), static_cast<uint32_t>(colors_.size()));
    if (added) colors_.push_back(color);
    return found->second;
}

TakenColors TakeColoredCells(const BasicCellGrid<ColoredCell>& cells, const ColorTable& table, bool iceColors,
                             Piece& piece) {
    std::vector<uint32_t> uses(table.Size());
    std::vector<bool> background(table.Size());
    for (const ColoredCell& cell : cells.Cells()) {
        if (ShowsForeground(cell.character)) ++uses[cell.foreground];
        if (ShowsBackground(cell.character)) {
            ++uses[cell.background];
            background[cell.background] = true;
        }
    }
    const auto ownUsed = std::find_if(uses.begin() + ColorTable::kAdapterColors, uses.end(),
                                      [](uint32_t count) { return count > 0; });

    // Where the cells take the adapter's colours alone, each is its own number.
    std::vector<std::optional<uint8_t>> slotOf(table.Size());
    for (uint32_t number = 0; number < ColorTable::kAdapterColors; ++number) slotOf[number] = number;
    Palette palette{};
    for (uint32_t number = 0; number < kSlots; ++number) palette[number] = AdapterDacColor(number);
    std::size_t used = 0;
    std::size_t kept = 0;
    if (ownUsed != uses.end()) {
        std::vector<uint32_t> byUse;
        for (uint32_t number = 0; number < uses.size(); ++number) {
            if (uses[number] > 0) byUse.push_back(number);
        }
        std::stable_sort(byUse.begin(), byUse.end(), [&](uint32_t a, uint32_t b) { return uses[a] > uses[b]; });
        used = byUse.size();
        byUse.resize(std::min(byUse.size(), kSlots));
        std::fill(slotOf.begin(), slotOf.end(), std::nullopt);
        std::array<bool, kSlots> slotTaken{};
        for (const uint32_t number : byUse) {
            if (number >= ColorTable::kAdapterColors) continue;
            slotOf[number] = static_cast<uint8_t>(number);
            slotTaken[number] = true;
            if (!iceColors && background[number] && number >= kBright) slotTaken[number - kBright] = true;
        }
        // The piece's own colours, backgrounds first, in the numbers left.
        std::stable_partition(byUse.begin(), byUse.end(), [&](uint32_t number) { return background[number]; });
        std::size_t free = 0;
        for (const uint32_t number : byUse) {
            if (number < ColorTable::kAdapterColors) continue;
            while (free < kSlots && slotTaken[free]) ++free;
            if (free == kSlots) break;
            slotOf[number] = static_cast<uint8_t>(free);
            palette[free] = table.ColorOf(number);
            slotTaken[free] = true;
        }
        for (uint32_t number = 0; number < uses.size(); ++number) {
            if (uses[number] > 0 && slotOf[number]) ++kept;
        }
        piece.palette = palette;
    }
    // A colour no cell shows, or one past the sixteen, as the nearest there is.
    TakenColors taken;
    taken.numbers.resize(table.Size());
    for (uint32_t number = 0; number < uses.size(); ++number) {
        taken.numbers[number] = slotOf[number].value_or(NearestSlot(palette, table.ColorOf(number)));
    }

    CellGrid grid(cells.Width(), cells.Height());
    for (int row = 0; row < cells.Height(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) {
            const ColoredCell& cell = cells.At(row, column);
            grid.At(row, column) = CellOfNumbers(cell, taken.numbers);
            taken.ownBackgroundBright |=
                grid.At(row, column).attribute >> 4 >= kBright && cell.background >= ColorTable::kAdapterColors;
        }
    }
    piece.cells = std::move(grid);
    if (kept < used) {
        piece.notes.push_back("it has " + std::to_string(used) + " colours: the " + std::to_string(kept) +
                              " most used are shown exactly and the other " + std::to_string(used - kept) +
                              " as the nearest of them");
    }
    return taken;
}

}  // namespace art
