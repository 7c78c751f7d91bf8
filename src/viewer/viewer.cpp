#include "viewer/viewer.h"

#include <algorithm>
#include <array>

#include "art/formats.h"
#include "art/piece_looks.h"
#include "art/readers.h"
#include "text/utf8_decoder.h"
#include "platform/pc_keys.h"

namespace viewer {
namespace {

namespace pc_key = platform::pc_key;

enum class Action : uint8_t {
    RowDown, RowUp, PageDown, PageUp, Top, Bottom, Left, Right, Next, Previous, SaucePanel, KeysPanel, Quit
};

// A key of the viewer: a character key by its character, an extended key (character
// 0) by its scan code.
struct Binding {
    platform::KeyStroke key;
    Action action;
};

constexpr platform::KeyStroke Character(char character) {
    return platform::KeyStroke::Key(static_cast<uint8_t>(character), 0);
}

constexpr std::array<Binding, 20> kBindings = {{
    {pc_key::kDown, Action::RowDown},
    {pc_key::kUp, Action::RowUp},
    {pc_key::kPgDn, Action::PageDown},
    {Character(' '), Action::PageDown},
    {pc_key::kPgUp, Action::PageUp},
    {Character('b'), Action::PageUp},
    {pc_key::kHome, Action::Top},
    {pc_key::kEnd, Action::Bottom},
    {pc_key::kLeft, Action::Left},
    {pc_key::kRight, Action::Right},
    {Character('n'), Action::Next},
    {pc_key::kTab, Action::Next},
    {Character('p'), Action::Previous},
    {pc_key::kShiftTab, Action::Previous},
    {Character('i'), Action::SaucePanel},
    {Character('?'), Action::KeysPanel},
    {Character('q'), Action::Quit},
    {Character('Q'), Action::Quit},
    {pc_key::kEsc, Action::Quit},
    {pc_key::kEnter, Action::RowDown},
}};

std::optional<Action> ActionOf(const platform::KeyStroke& key) {
    if (key.kind != platform::KeyStroke::Kind::Key) return std::nullopt;
    for (const Binding& binding : kBindings) {
        const bool same = binding.key.character != 0 ? binding.key.character == key.character
                                                     : key.character == 0 && binding.key.scan == key.scan;
        if (same) return binding.action;
    }
    return std::nullopt;
}

constexpr uint8_t kStatusAttribute = 0x70;  // black on light grey, as a bar
constexpr uint8_t kPanelAttribute = 0x1F;   // white on blue
constexpr uint8_t kPanelTitleAttribute = 0x1E;
constexpr uint8_t kBlankAttribute = 0x07;

// Writes `text` into row `row` of the screen from `column`, at most `width` cells.
void Write(display::ShownScreen& screen, int row, int column, int width, std::string_view text, uint8_t attribute) {
    const std::vector<uint8_t> codes = text::Cp437Codes(text);
    for (int at = 0; at < width && column + at < screen.Columns(); ++at) {
        const auto index = static_cast<std::size_t>(at);
        screen.At(row, column + at) = {index < codes.size() ? codes[index] : uint8_t{0x20}, attribute};
    }
}

// The name a person knows a pack's file by: the last part of its path.
std::string ShortName(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "rows 1-24 of 70", counted from 1.
std::string Span(const char* what, int first, int last, int of) {
    if (last < first) return std::string("no ") + what;
    return std::string(what) + " " + std::to_string(first + 1) + "-" + std::to_string(last + 1) + " of " +
           std::to_string(of);
}

// The first `cells` characters of UTF-8 `text`, a cell each.
std::string FirstCells(const std::string& text, int cells) {
    int started = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A byte that starts a character, not one that goes on with it.
        if ((static_cast<uint8_t>(text[at]) & 0xC0) != 0x80 && started++ == cells) return text.substr(0, at);
    }
    return cells > 0 ? text : std::string();
}

// "1-24/70", counted from 1.
std::string ShortSpan(int first, int last, int of) {
    if (last < first) return "-/" + std::to_string(of);
    return std::to_string(first + 1) + "-" + std::to_string(last + 1) + "/" + std::to_string(of);
}

std::string DateText(const std::string& date) {
    return date.size() == 8 ? date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) : date;
}

// The lines of the SAUCE panel.
std::vector<std::string> SauceLines(const std::string& name, const art::Piece& piece) {
    std::vector<std::string> lines{"SAUCE of " + name, ""};
    const std::string shape = std::string(art::FormatName(piece.format)) + ", " + std::to_string(piece.cells.Width()) +
                              " columns, " + std::to_string(piece.cells.Height()) + " rows";
    if (!piece.sauce) {
        lines.insert(lines.end(), {"no SAUCE record", "", "Format    " + shape});
        return lines;
    }
    const art::Sauce& sauce = *piece.sauce;
    lines.push_back("Title     " + sauce.title);
    lines.push_back("Author    " + sauce.author);
    lines.push_back("Group     " + sauce.group);
    lines.push_back("Date      " + DateText(sauce.date));
    lines.push_back("Format    " + shape);
    lines.push_back("Font      " + (sauce.fontName.empty() ? std::string("none named") : sauce.fontName));
    std::string flags = piece.iceColors ? "iCE colours" : "blink";
    const display::CellDrawing drawing = art::DrawingOf(piece, display::kVgaFont);
    flags += drawing.cellWidth == 8 ? ", 8-dot letters" : ", 9-dot letters";
    if (drawing.legacyAspect) flags += ", legacy aspect";
    lines.push_back("Flags     " + flags);
    for (std::size_t line = 0; line < sauce.comments.size(); ++line) {
        lines.push_back((line == 0 ? "Comments  " : "          ") + sauce.comments[line]);
    }
    return lines;
}

std::vector<std::string> KeyLines() {
    std::vector<std::string> lines{"Keys", ""};
    for (const Viewer::KeyHelp& help : Viewer::Keys()) {
        std::string keys = help.keys;
        keys.resize(std::max<std::size_t>(keys.size(), 20), ' ');
        lines.push_back(keys + help.does);
    }
    return lines;
}

// A box of `lines` in the middle of the first `rows` rows, as wide as its longest
// line and the screen allow; lines that do not fit are left out.
void DrawPanel(display::ShownScreen& screen, int rows, const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, text::Cp437Codes(line).size());
    const int width = std::min(static_cast<int>(longest) + 4, screen.Columns());
    const int height = std::min(static_cast<int>(lines.size()) + 2, rows);
    const int top = (rows - height) / 2;
    const int left = (screen.Columns() - width) / 2;
    for (int row = 0; row < height; ++row) {
        const bool edge = row == 0 || row == height - 1;
        for (int column = 0; column < width; ++column) {
            uint8_t character = 0x20;
            const bool side = column == 0 || column == width - 1;
            if (edge && side) {
                character = row == 0 ? (column == 0 ? 0xC9 : 0xBB) : (column == 0 ? 0xC8 : 0xBC);
            } else if (edge) {
                character = 0xCD;
            } else if (side) {
                character = 0xBA;
            }
            screen.At(top + row, left + column) = {character, kPanelAttribute};
        }
        if (!edge) {
            const auto index = static_cast<std::size_t>(row - 1);
            Write(screen, top + row, left + 2, width - 4, lines[index], index == 0 ? kPanelTitleAttribute : kPanelAttribute);
        }
    }
}

}  // namespace

const std::vector<Viewer::KeyHelp>& Viewer::Keys() {
    static const std::vector<KeyHelp> keys = {
        {"Down, Up, Enter", "a row down, up"},
        {"PgDn, Space", "a screen down"},
        {"PgUp, b", "a screen up"},
        {"Home, End", "the top, the bottom"},
        {"Right, Left", "half a screen across"},
        {"n, Tab", "the next piece"},
        {"p, Shift-Tab", "the piece before"},
        {"i", "the SAUCE record"},
        {"?", "these keys"},
        {"q, Esc", "quit (Esc: close a panel)"},
    };
    return keys;
}

namespace {

// The screen with a row for the piece above the status line, and a column.
ViewerScreen Clamped(ViewerScreen screen) {
    screen.rows = std::max(screen.rows, 2);
    screen.columns = std::max(screen.columns, 1);
    return screen;
}

}  // namespace

Viewer::Viewer(std::vector<PackEntry> pack, ViewerScreen screen, int baud)
    : pack_(std::move(pack)), screen_size_(Clamped(screen)), baud_(std::max(baud, 0)) {
    if (pack_.empty()) throw PackError("there is no piece to show");
    Show(0);
}

int Viewer::Columns() const {
    if (screen_size_.widestColumns <= screen_size_.columns) return screen_size_.columns;
    return std::clamp(Width(), screen_size_.columns, screen_size_.widestColumns);
}

void Viewer::Resize(ViewerScreen screen) {
    screen_size_ = Clamped(screen);
    MoveTo(firstRow_, firstColumn_);
}

void Viewer::Show(std::size_t index) {
    index_ = index;
    speaker_.Stop(now_);
    origin_.reset();
    arrival_.reset();
    failure_.clear();
    try {
        std::vector<uint8_t> bytes = pack_[index].read();
        const art::Format format = art::ArtFormatOf(ShortName(pack_[index].name), bytes);
        arrival_ = std::make_unique<art::Arrival>(std::move(bytes), format, baud_);
        // At 0 baud the piece is there whole at once.
        if (baud_ == 0) arrival_->AdvanceTo(0);
    } catch (const PackError& e) {
        failure_ = e.what();
    } catch (const art::ArtError& e) {
        failure_ = std::string("is no piece of art: ") + e.what();
    }
    pieceFont_ = {};
    if (arrival_ && arrival_->Whole().font) {
        const display::Font& font = *arrival_->Whole().font;
        if (font.GlyphHeight() == static_cast<int>(display::kGlyphHeight)) pieceFont_ = display::ScreenFont(font);
    }
    panel_ = Panel::None;
    firstRow_ = firstColumn_ = 0;
    Redraw();
}

int Viewer::Height() const {
    if (!arrival_) return 0;
    return Arriving() ? arrival_->RowsInUse() : arrival_->Whole().cells.Height();
}

void Viewer::AdvanceTo(uint64_t now) {
    now_ = std::max(now_, now);
    if (!arrival_) return;
    if (!origin_) origin_ = now_;
    if (Arriving()) {
        arrival_->AdvanceTo(now_ - *origin_);
        if (!arrival_->TakeChanged().Empty() || !Arriving()) {
            // The viewport follows the rows arriving, as a terminal's screen does.
            MoveTo(Arriving() ? Height() - ViewRows() : firstRow_, firstColumn_);
        }
    }
    speaker_.PlayTo(arrival_->Tones(), *origin_, now_);
}

std::optional<uint64_t> Viewer::NextChange() const {
    if (!arrival_) return std::nullopt;
    if (!origin_) return now_;
    std::optional<uint64_t> next = speaker_.NextEvent(arrival_->Tones(), *origin_);
    if (const std::optional<uint64_t> shows = arrival_->NextChange()) {
        next = std::min(next.value_or(*origin_ + *shows), *origin_ + *shows);
    }
    return next;
}

void Viewer::SkipArrival() {
    if (!origin_) origin_ = now_;
    arrival_->SkipToEnd(now_ - *origin_);
    speaker_.PlayTo(arrival_->Tones(), *origin_, now_);
    MoveTo(firstRow_, firstColumn_);
}

ArrivalPlace Viewer::Progress() const {
    if (!arrival_) return {.baud = baud_};
    return {.baud = baud_, .bytes = arrival_->BytesTaken(), .of = arrival_->Bytes(), .whole = !Arriving()};
}

void Viewer::MoveTo(int row, int column) {
    firstRow_ = std::clamp(row, 0, std::max(0, Height() - ViewRows()));
    firstColumn_ = std::clamp(column, 0, std::max(0, Width() - Columns()));
    Redraw();
}

void Viewer::Scroll(int rows) {
    if (Arriving()) return SkipArrival();
    MoveTo(firstRow_ + rows, firstColumn_);
}

Viewer::Outcome Viewer::Press(const platform::KeyStroke& key) {
    const std::optional<Action> action = ActionOf(key);
    if (Arriving() && action != Action::Quit) {
        SkipArrival();
        return Outcome::Shown;
    }
    if (!action) return Outcome::Shown;
    if (panel_ != Panel::None) {
        // A panel stays until it is closed; q still quits.
        if (*action == Action::Quit && key.character != 0x1B) return Outcome::Quit;
        if (*action == Action::Quit || *action == Action::SaucePanel || *action == Action::KeysPanel) {
            panel_ = Panel::None;
            Redraw();
        }
        return Outcome::Shown;
    }
    const int page = ViewRows();
    const int across = std::max(1, Columns() / 2);
    switch (*action) {
        case Action::RowDown: MoveTo(firstRow_ + 1, firstColumn_); break;
        case Action::RowUp: MoveTo(firstRow_ - 1, firstColumn_); break;
        case Action::PageDown: MoveTo(firstRow_ + page, firstColumn_); break;
        case Action::PageUp: MoveTo(firstRow_ - page, firstColumn_); break;
        case Action::Top: MoveTo(0, firstColumn_); break;
        case Action::Bottom: MoveTo(Height(), firstColumn_); break;
        case Action::Left: MoveTo(firstRow_, firstColumn_ - across); break;
        case Action::Right: MoveTo(firstRow_, firstColumn_ + across); break;
        case Action::Next:
            if (index_ + 1 < pack_.size()) Show(index_ + 1);
            break;
        case Action::Previous:
            if (index_ > 0) Show(index_ - 1);
            break;
        case Action::SaucePanel:
        case Action::KeysPanel:
            panel_ = *action == Action::SaucePanel ? Panel::Sauce : Panel::Keys;
            Redraw();
            break;
        case Action::Quit: return Outcome::Quit;
    }
    return Outcome::Shown;
}

ViewerPlace Viewer::Place() const {
    ViewerPlace place;
    place.piece = index_;
    place.pieces = pack_.size();
    place.height = Height();
    place.width = Width();
    place.firstRow = firstRow_;
    place.lastRow = std::min(Height(), firstRow_ + ViewRows()) - 1;
    place.firstColumn = firstColumn_;
    place.lastColumn = std::min(Width(), firstColumn_ + Columns()) - 1;
    place.panel = panel_;
    return place;
}

void Viewer::Redraw() {
    const ViewerPlace place = Place();
    const std::string name = ShortName(pack_[index_].name);
    screen_ = display::ShownScreen(screen_size_.rows, Columns());
    const art::Piece* piece = Piece();
    if (piece) {
        // The adapter set as the piece asks: its palette, its font, its letter
        // spacing, what bit 7 does, and the monitor's aspect.
        const display::CellDrawing drawing = art::DrawingOf(*piece, display::kVgaFont);
        screen_.bit7 = drawing.bit7;
        screen_.cellWidth = drawing.cellWidth;
        screen_.colors = drawing.colors;
        screen_.legacyAspect = drawing.legacyAspect;
        screen_.font = pieceFont_;
    }
    const int rows = ViewRows();
    if (piece) {
        const art::CellGrid& cells = ShownCells();
        for (int row = 0; row + firstRow_ <= place.lastRow && row < rows; ++row) {
            for (int column = 0; column + firstColumn_ <= place.lastColumn; ++column) {
                screen_.At(row, column) = cells.At(firstRow_ + row, firstColumn_ + column);
            }
        }
    } else {
        Write(screen_, 1, 2, screen_.Columns() - 2, name, kBlankAttribute);
        Write(screen_, 2, 2, screen_.Columns() - 2, failure_, kBlankAttribute);
    }

    const std::string head = name + "  " + std::to_string(index_ + 1) + "/" + std::to_string(pack_.size());
    std::string credit;
    if (piece && piece->sauce) {
        const art::Sauce& sauce = *piece->sauce;
        if (!sauce.title.empty()) credit += "\"" + sauce.title + "\"";
        if (!sauce.author.empty()) credit += (credit.empty() ? "by " : " by ") + sauce.author;
        if (!sauce.group.empty()) credit += (credit.empty() ? "of " : " of ") + sauce.group;
        if (!credit.empty()) credit = "  " + credit;
    }
    std::string shown;
    std::string shownShortly;  // "  1-24/70  41-120/160"
    if (piece) {
        shown = "  " + Span("rows", place.firstRow, place.lastRow, place.height);
        shownShortly = "  " + ShortSpan(place.firstRow, place.lastRow, place.height);
        if (place.width > Columns()) {
            shown += "  " + Span("columns", place.firstColumn, place.lastColumn, place.width);
            shownShortly += "  " + ShortSpan(place.firstColumn, place.lastColumn, place.width);
        }
        if (Arriving()) {
            const ArrivalPlace arrival = Progress();
            const std::string percent = std::to_string(arrival.bytes * 100 / std::max<std::size_t>(arrival.of, 1)) + "%";
            shown += "  arriving " + percent;
            shownShortly += "  " + percent;
        }
    } else {
        shown = shownShortly = "  cannot be shown";
    }
    status_ = head + credit + shown;
    if (screen_size_.statusRow) {
        const int statusRow = screen_size_.rows - 1;
        const auto length = [](const std::string& text) { return static_cast<int>(text::Cp437Codes(text).size()); };
        // Where the line is too long for the screen, the credit gives way to what is
        // shown, cut and then left out, and then the words of what is shown.
        constexpr int kLeastCredit = 8;
        const int creditRoom = screen_.Columns() - length(head) - length(shown);
        std::string creditCut = FirstCells(credit, creditRoom);
        creditCut.erase(creditCut.find_last_not_of(' ') + 1);
        const std::vector<std::string> lines = {
            status_,
            creditRoom >= kLeastCredit ? head + creditCut + shown : std::string(),
            head + shown,
            head + shownShortly,
        };
        const auto fits = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return !line.empty() && length(line) <= screen_.Columns();
        });
        const std::string& line = fits != lines.end() ? *fits : lines.back();
        Write(screen_, statusRow, 0, screen_.Columns(), line, kStatusAttribute);
        const int lineLength = std::min<int>(length(line), screen_.Columns());
        constexpr std::string_view kHint = "? keys";
        const int hintAt = screen_.Columns() - static_cast<int>(kHint.size());
        if (lineLength + 2 <= hintAt) {
            Write(screen_, statusRow, hintAt, static_cast<int>(kHint.size()), kHint, kStatusAttribute);
        }
    }
    switch (panel_) {
        case Panel::None: break;
        case Panel::Sauce:
            if (piece) {
                DrawPanel(screen_, rows, SauceLines(name, *piece));
            } else {
                DrawPanel(screen_, rows, {"SAUCE of " + name, "", failure_});
            }
            break;
        case Panel::Keys: DrawPanel(screen_, rows, KeyLines()); break;
    }
}

}  // namespace viewer
