#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "display/font.h"
#include "display/pixel_renderer.h"
#include "display/shown_screen.h"

namespace display {

// What looks different between two moments of the shown screen, each in its blink
// phase: the one account of a change that every front end draws from.
class ScreenChanges {
public:
    ScreenChanges() = default;
    ScreenChanges(const ShownScreen& before, BlinkPhase beforePhase, const ShownScreen& now, BlinkPhase nowPhase);

    // What looks different between `before` and `now`, in place of what was found
    // before: a caller that compares often keeps one ScreenChanges for it.
    void Find(const ShownScreen& before, BlinkPhase beforePhase, const ShownScreen& now, BlinkPhase nowPhase);

    // The cell of `now` whose character or attribute changed, or whose glyph crossed
    // a blink edge; after a change of size, mode, what bit 7 does, cell width or
    // colours, every cell.
    [[nodiscard]] bool CellChanged(int row, int column) const {
        return cells_[static_cast<std::size_t>(row) * columns_ + static_cast<std::size_t>(column)];
    }
    [[nodiscard]] bool RowChanged(int row) const { return ChangedColumns(row).first >= 0; }
    // The first and the last changed column of the row; -1 and -1 for none.
    [[nodiscard]] std::pair<int, int> ChangedColumns(int row) const { return rows_[static_cast<std::size_t>(row)]; }

    // The cursor is drawn in one and not the other, or elsewhere, or of other lines.
    [[nodiscard]] bool CursorChanged() const { return cursorChanged_; }

    // The least block of cells that holds the changed cells and, when the cursor
    // changed, its cells before and now; nothing when the two look the same.
    [[nodiscard]] const std::optional<CellRect>& Block() const { return block_; }

private:
    // A changed cell, in the block.
    void Add(int row, int column);
    // A cell the block holds.
    void Extend(int row, int column);

    std::size_t columns_ = 0;
    std::vector<bool> cells_;
    std::vector<std::pair<int, int>> rows_;
    bool cursorChanged_ = false;
    std::optional<CellRect> block_;
};

// The adapter's frame kept in step with the shown screen: each call draws only the
// cells that look different since the last one.
class ShownFrame {
public:
    // Draws with the glyphs of `font`, which outlives the frame.
    explicit ShownFrame(const Font& font) : font_(font) {}

    // Brings the frame to `screen` in `phase`. Returns the block of pixels drawn (the
    // whole frame the first time and after a change of the frame's size, which
    // `Pixels()` then has), or nothing when nothing looks different.
    std::optional<PixelRect> Show(const ShownScreen& screen, BlinkPhase phase);

    [[nodiscard]] const Framebuffer& Pixels() const { return frame_; }
    // What the frame shows, once it shows anything, and in which phase.
    [[nodiscard]] const std::optional<ShownScreen>& Screen() const { return shown_; }
    [[nodiscard]] BlinkPhase Phase() const { return phase_; }

private:
    const Font& font_;
    Framebuffer frame_;
    std::optional<ShownScreen> shown_;
    BlinkPhase phase_;
    ScreenChanges changes_;
};

}  // namespace display
