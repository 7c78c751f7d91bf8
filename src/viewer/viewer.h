#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "art/piece.h"
#include "display/shown_screen.h"
#include "platform/keystroke.h"
#include "platform/text_modes.h"
#include "viewer/pack_entry.h"

namespace viewer {

// The screen a viewer fills, of any size (two rows and a column at the least), its
// last row the status line where the front end has no other place for it. A front
// end that can show a wider screen, as a window can, has it widen to each piece's
// width up to `widestColumns`.
struct ViewerScreen {
    int rows = platform::kTextRows;
    int columns = platform::kMaxTextColumns;
    bool statusRow = true;
    int widestColumns = 0;  // at most `columns`: the screen is always `columns` wide
};

// What is over the piece: nothing, the SAUCE panel (i) or the list of keys (?).
enum class Panel : uint8_t { None, Sauce, Keys };

// Where the viewer is: which piece of how many, and the rows and columns of it on
// the screen, from 0, the last ones included (last < first for a piece with none).
struct ViewerPlace {
    std::size_t piece = 0;
    std::size_t pieces = 0;
    int firstRow = 0;
    int lastRow = -1;
    int height = 0;
    int firstColumn = 0;
    int lastColumn = -1;
    int width = 0;
    Panel panel = Panel::None;
};

// Art pieces one after another, each seen through a viewport of the screen's size
// that scrolls over the whole piece, as art viewers and pagers do: a front end
// hands it keys (as the PC keyboard gives them) and draws its shown screen as it
// draws the machine's. A piece is read from its pack when it is first shown, and
// only the piece shown is kept.
class Viewer {
public:
    Viewer(std::vector<PackEntry> pack, ViewerScreen screen = {});

    // What a key did: whether the viewer goes on, or was asked to quit.
    enum class Outcome : uint8_t { Shown, Quit };
    // Takes a key: Down/Up a row, PgDn/Space and PgUp/b a screen, Home/End the top
    // and the bottom, Left/Right half a screen across a wide piece, n/Tab and
    // p/Shift-Tab the next and previous piece, i the SAUCE panel, ? the keys, q and
    // Esc quit (Esc, i and ? close a panel first).
    Outcome Press(const platform::KeyStroke& key);
    // Moves the viewport `rows` rows down (up when negative), as a mouse wheel does.
    void Scroll(int rows);
    // Takes a screen of another size, as a terminal or a window resized: the same
    // piece from the same row and column, as far as the piece reaches.
    void Resize(ViewerScreen screen);

    [[nodiscard]] const display::ShownScreen& Screen() const { return screen_; }
    // The status line's text in UTF-8: the piece's name, its place in the pack, its
    // SAUCE title, author and group, and the rows (and columns) shown.
    [[nodiscard]] const std::string& StatusText() const { return status_; }
    [[nodiscard]] ViewerPlace Place() const;
    [[nodiscard]] const PackEntry& Entry() const { return pack_[index_]; }
    // The piece shown, or none when it could not be read (ReadFailure says why).
    [[nodiscard]] const art::Piece* Piece() const { return piece_ ? &*piece_ : nullptr; }
    [[nodiscard]] const std::string& ReadFailure() const { return failure_; }

    // The keys and what each does, for the key list and a front end's help.
    struct KeyHelp {
        const char* keys;
        const char* does;
    };
    [[nodiscard]] static const std::vector<KeyHelp>& Keys();

private:
    void Show(std::size_t index);
    void MoveTo(int row, int column);
    void Redraw();
    [[nodiscard]] int ViewRows() const { return screen_size_.rows - (screen_size_.statusRow ? 1 : 0); }
    // The screen's columns for the piece shown.
    [[nodiscard]] int Columns() const;
    [[nodiscard]] int Height() const { return piece_ ? piece_->cells.Height() : 0; }
    [[nodiscard]] int Width() const { return piece_ ? piece_->cells.Width() : 0; }

    std::vector<PackEntry> pack_;
    ViewerScreen screen_size_;
    std::size_t index_ = 0;
    std::optional<art::Piece> piece_;
    std::string failure_;
    int firstRow_ = 0;
    int firstColumn_ = 0;
    Panel panel_ = Panel::None;
    display::ShownScreen screen_;
    std::string status_;
};

}  // namespace viewer
