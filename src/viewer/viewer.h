#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/arrival.h"
#include "art/piece.h"
#include "display/shown_screen.h"
#include "platform/keystroke.h"
#include "platform/speaker.h"
#include "platform/text_modes.h"
#include "viewer/music_speaker.h"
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

// The widest screen that a window or a page shows pieces at their full width on:
// twice the machine's, as wide as art is drawn.
inline constexpr int kWidestColumns = 2 * platform::kMaxTextColumns;

// The screen of a window or a page: the machine's 25 rows, widening from its 80
// columns to a piece's width up to kWidestColumns.
inline constexpr ViewerScreen kWideScreen{.widestColumns = kWidestColumns};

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

// How far the piece shown has arrived: of its file's bytes, how many the things
// shown hold, at how many bits a second.
struct ArrivalPlace {
    int baud = 0;
    std::size_t bytes = 0;
    std::size_t of = 0;
    bool whole = true;
};

// Art pieces one after another, each seen through a viewport of the screen's size
// that scrolls over the whole piece, as art viewers and pagers do: a front end
// hands it keys (as the PC keyboard gives them) and draws its shown screen as it
// draws the machine's. A piece is read from its pack when it is first shown, and
// only the piece shown is kept.
//
// A piece arrives as over a modem at `baud` bits a second (art::Arrival; 0: at
// once), and its ANSI music plays on the viewer's speaker, which a front end
// follows as it follows the machine's. The viewer moves in time only when the
// front end says: on every key and every wake,
//
//     viewer.AdvanceTo(now);              // the clock's cycles, never going back
//     if (key) viewer.Press(*key);        // acts at the moment of AdvanceTo
//     draw viewer.Screen(); follow viewer.Speaker();
//     sleep until a key or viewer.NextChange();
//
// A piece starts to arrive at the first AdvanceTo after it is shown. While it
// arrives, a key (but q and Esc, which quit) or the wheel shows the rest at once
// and stops its music; moving to another piece stops it too.
class Viewer {
public:
    Viewer(std::vector<PackEntry> pack, ViewerScreen screen = {}, int baud = 0);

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

    // Moves the viewer's time on to `now`, in cycles of the timer's input clock (of
    // the front end's clock, from any start): the piece arrives as far as it has
    // by then, and its music plays on the speaker up to then.
    void AdvanceTo(uint64_t now);
    // When the next thing is due (a part of the piece showing, a tone starting or
    // ending), for a front end to call AdvanceTo then; none while nothing is.
    [[nodiscard]] std::optional<uint64_t> NextChange() const;
    // Whether the piece shown is still arriving or its music still playing.
    [[nodiscard]] bool InMotion() const { return NextChange().has_value(); }
    [[nodiscard]] ArrivalPlace Progress() const;
    // Timer channel 2 and the speaker gate as the music leaves them: the sounds so
    // far, as the machine's speaker has them (SpeakerTimeline::SetEndObserver for a
    // recording).
    [[nodiscard]] const platform::SpeakerTimeline& Speaker() const { return speaker_.Timeline(); }
    [[nodiscard]] platform::SpeakerTimeline& Speaker() { return speaker_.Timeline(); }

    [[nodiscard]] const display::ShownScreen& Screen() const { return screen_; }
    // The status line's text in UTF-8: the piece's name, its place in the pack, its
    // SAUCE title, author and group, and the rows (and columns) shown.
    [[nodiscard]] const std::string& StatusText() const { return status_; }
    [[nodiscard]] ViewerPlace Place() const;
    [[nodiscard]] const PackEntry& Entry() const { return pack_[index_]; }
    // The piece shown, or none when it could not be read (ReadFailure says why).
    [[nodiscard]] const art::Piece* Piece() const { return arrival_ ? &arrival_->Whole() : nullptr; }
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
    // Whether the piece shown is still arriving.
    [[nodiscard]] bool Arriving() const { return arrival_ && !arrival_->Arrived(); }
    // Shows the rest of the piece at once, its music stopped, at the last AdvanceTo.
    void SkipArrival();
    // The cells shown of the piece: those arrived, or the whole piece's.
    [[nodiscard]] const art::CellGrid& ShownCells() const {
        return Arriving() ? arrival_->Cells() : arrival_->Whole().cells;
    }
    [[nodiscard]] int ViewRows() const { return screen_size_.rows - (screen_size_.statusRow ? 1 : 0); }
    // The screen's columns for the piece shown.
    [[nodiscard]] int Columns() const;
    [[nodiscard]] int Height() const;
    [[nodiscard]] int Width() const { return arrival_ ? arrival_->Whole().cells.Width() : 0; }

    std::vector<PackEntry> pack_;
    ViewerScreen screen_size_;
    int baud_;
    std::size_t index_ = 0;
    std::unique_ptr<art::Arrival> arrival_;
    std::string failure_;
    uint64_t now_ = 0;
    // When the piece shown began to arrive, once it has.
    std::optional<uint64_t> origin_;
    MusicSpeaker speaker_;
    int firstRow_ = 0;
    int firstColumn_ = 0;
    Panel panel_ = Panel::None;
    // The glyphs of the piece shown when it has its own of the screen's 16 lines,
    // made once a piece, as the adapter's font would be loaded once.
    display::ScreenFont pieceFont_;
    display::ShownScreen screen_;
    std::string status_;
};

}  // namespace viewer
