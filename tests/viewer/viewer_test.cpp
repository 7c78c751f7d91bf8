#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/arrival.h"
#include "keys/key_notation.h"
#include "platform/clock.h"
#include "platform/pit.h"
#include "session/report.h"
#include "viewer/viewer_pieces.h"
#include "viewer/viewer_report.h"

namespace viewer {
namespace {

// The test pack in memory, and a piece that cannot be read at its end.
std::vector<PackEntry> Pack() {
    std::vector<PackEntry> pack;
    for (const auto& [name, bytes] : viewer_pieces::ThreePieces()) {
        pack.push_back({"pack/" + name, [bytes = bytes] { return bytes; }});
    }
    pack.push_back({"pack/d-broken.xb", [] { return art_pieces::Of(std::string("XBIN\x1A\0\0\0\0", 9)); }});
    return pack;
}

// Row `row` of the shown screen as text, without the blanks that end it.
std::string Row(const Viewer& viewer, int row) {
    std::string text = session::ScreenText(viewer.Screen())[static_cast<std::size_t>(row)];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool Shows(const Viewer& viewer, const std::string& text) {
    for (int row = 0; row < platform::kTextRows; ++row) {
        if (Row(viewer, row).find(text) != std::string::npos) return true;
    }
    return false;
}

struct KeyCase {
    const char* name;
    const char* keys;
    std::size_t piece;  // from 0: the cover, tall, wide, iCE, broken
    int firstRow;       // rows and columns shown, from 1
    int lastRow;
    int firstColumn;
    int lastColumn;
    Panel panel = Panel::None;
    const char* shown = nullptr;  // text somewhere on the screen
};

// Keys through the pack on a screen of 25 rows, the last the status line, so that
// 24 rows of a piece show at a time.
TEST(ViewerTest, KeysMoveThroughThePack) {
    const KeyCase cases[] = {
        {"the cover first", "", 0, 1, 2, 1, 80, Panel::None, "A pack of three"},
        {"n the next piece, at its top", "n", 1, 1, 24, 1, 80, Panel::None, "row 1"},
        {"Down a row", "n{Down}", 1, 2, 25, 1, 80, Panel::None, "row 25"},
        {"Enter a row too", "n{Enter}{Enter}", 1, 3, 26, 1, 80},
        {"Up a row, not above the top", "n{Down}{Up}{Up}", 1, 1, 24, 1, 80},
        {"PgDn a screen", "n{PgDn}", 1, 25, 48, 1, 80, Panel::None, "row 48"},
        {"Space a screen", "n ", 1, 25, 48, 1, 80},
        {"PgUp a screen back from the bottom", "n{PgDn}{PgDn}{PgUp}", 1, 23, 46, 1, 80},
        {"b", "n{PgDn}b", 1, 1, 24, 1, 80},
        {"End: the last row at the bottom", "n{End}", 1, 47, 70, 1, 80, Panel::None, "row 70"},
        {"PgDn stops at the bottom", "n{PgDn}{PgDn}{PgDn}{PgDn}", 1, 47, 70, 1, 80},
        {"Home", "n{End}{Home}", 1, 1, 24, 1, 80},
        {"Right half a screen across", "nn{Right}", 2, 1, 24, 41, 120},
        {"Right to the last column", "nn{Right}{Right}{Right}", 2, 1, 24, 81, 160},
        {"Left back", "nn{Right}{Right}{Left}", 2, 1, 24, 41, 120},
        {"Right on a piece of 80 columns stays", "n{Right}", 1, 1, 24, 1, 80},
        {"Tab and Shift-Tab", "{Tab}{Tab}{Shift-Tab}", 1, 1, 24, 1, 80},
        {"p before the first stays", "p", 0, 1, 2, 1, 80},
        {"a new piece starts at its top", "n{End}np", 1, 1, 24, 1, 80},
        {"i: the SAUCE record", "ni", 1, 1, 24, 1, 80, Panel::Sauce, "Title     Tall"},
        {"keys do not scroll under a panel", "ni{Down}n", 1, 1, 24, 1, 80, Panel::Sauce},
        {"Esc closes the panel", "ni{Esc}{Down}", 1, 2, 25, 1, 80},
        {"a record's absence is said", "i", 0, 1, 2, 1, 80, Panel::Sauce, "no SAUCE record"},
        {"?: the keys", "?", 0, 1, 2, 1, 80, Panel::Keys, "Shift-Tab"},
        {"? again closes it", "??", 0, 1, 2, 1, 80},
        {"a piece that cannot be read says why", "nnnn", 4, 1, 0, 1, 0, Panel::None, "is no piece of art"},
        {"n after the last stays", "nnnnn", 4, 1, 0, 1, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer viewer(Pack());
        for (const platform::KeyStroke& key : keys::ParseKeyNotation(c.keys)) {
            ASSERT_EQ(viewer.Press(key), Viewer::Outcome::Shown);
        }
        const ViewerPlace place = viewer.Place();
        EXPECT_EQ(place.piece, c.piece);
        EXPECT_EQ(place.pieces, 5u);
        EXPECT_EQ(place.firstRow + 1, c.firstRow);
        EXPECT_EQ(place.lastRow + 1, c.lastRow);
        EXPECT_EQ(place.firstColumn + 1, c.firstColumn);
        EXPECT_EQ(place.lastColumn + 1, c.lastColumn);
        EXPECT_EQ(place.panel, c.panel);
        if (c.shown) {
            EXPECT_TRUE(Shows(viewer, c.shown)) << c.shown;
        }
    }
}

// The status line: the piece's name, its place in the pack, its SAUCE title,
// author and group, and the rows (and for a wide piece the columns) shown.
TEST(ViewerTest, TheStatusLine) {
    struct Case {
        const char* keys;
        std::string status;
    };
    const Case cases[] = {
        {"", "FILE_ID.DIZ  1/5  rows 1-2 of 2"},
        {"n{PgDn}", "a-tall.ans  2/5  \"Tall\" by Someone of Group  rows 25-48 of 70"},
        {"nn{Right}", "b-wide.bin  3/5  rows 1-24 of 30  columns 41-120 of 160"},
        {"nnnn", "d-broken.xb  5/5  cannot be shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Viewer viewer(Pack());
        for (const platform::KeyStroke& key : keys::ParseKeyNotation(c.keys)) (void)viewer.Press(key);
        EXPECT_EQ(viewer.StatusText(), c.status);
        EXPECT_EQ(Row(viewer, 24), c.status + std::string(74 - c.status.size(), ' ') + "? keys");
        EXPECT_EQ(viewer.Screen().At(24, 0).attribute, 0x70) << "a bar";
    }
    // On a narrower screen the credit gives way to what is shown: cut, then left out,
    // and then the words of what is shown.
    const struct {
        int columns;
        const char* row;
    } narrow[] = {
        {64, "a-tall.ans  2/5  \"Tall\" by  rows 1-24 of 70  columns 1-64 of 80"},
        {56, "a-tall.ans  2/5  rows 1-24 of 70  columns 1-56 of 80"},
        {40, "a-tall.ans  2/5  1-24/70  1-40/80"},
        {20, "a-tall.ans  2/5  1-2"},
    };
    for (const auto& c : narrow) {
        SCOPED_TRACE(c.columns);
        Viewer viewer(Pack(), {.columns = c.columns});
        (void)viewer.Press(keys::ParseKeyNotation("n")[0]);
        EXPECT_EQ(Row(viewer, 24), c.row);
        EXPECT_EQ(viewer.StatusText(), "a-tall.ans  2/5  \"Tall\" by Someone of Group  rows 1-24 of 70  columns 1-" +
                                           std::to_string(c.columns) + " of 80")
            << "whole for a front end that has room for it";
    }
    // Without the status row, all 25 rows are the piece's.
    Viewer whole(Pack(), {.statusRow = false});
    (void)whole.Press(keys::ParseKeyNotation("n")[0]);
    EXPECT_EQ(whole.Place().lastRow + 1, 25);
    EXPECT_EQ(Row(whole, 24), "row 25");
}

// A screen that may widen takes each piece's width between its own and the widest,
// and a piece wider still scrolls across it.
TEST(ViewerTest, TheScreenWidensToAPiece) {
    struct Case {
        int width;  // the piece's, 0 for one that cannot be read
        int columns;
        int lastColumnAfterRight;  // from 1
    };
    const Case cases[] = {{40, 80, 40}, {80, 80, 80}, {100, 100, 100}, {160, 160, 160}, {200, 160, 200}, {0, 80, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        art_pieces::Bytes cells;
        for (int row = 0; row < 3; ++row) {
            cells = art_pieces::Joined({cells, art_pieces::TextRow("row", 0x07, std::max(c.width, 1))});
        }
        const art_pieces::Bytes piece =
            c.width == 0 ? art_pieces::Of("XBIN")
                         : art_pieces::XBinFile({static_cast<uint16_t>(c.width), 3, std::move(cells)});
        Viewer viewer({{"piece.xb", [piece] { return piece; }}}, {.widestColumns = 160});
        EXPECT_EQ(viewer.Screen().Columns(), c.columns);
        EXPECT_EQ(viewer.Place().firstColumn, 0);
        (void)viewer.Press(keys::ParseKeyNotation("{Right}")[0]);
        EXPECT_EQ(viewer.Place().lastColumn + 1, c.lastColumnAfterRight);
    }
    // The next piece takes its own width, and a screen that may not widen keeps its.
    Viewer viewer(Pack(), {.widestColumns = 160});
    EXPECT_EQ(viewer.Screen().Columns(), 80);
    for (const platform::KeyStroke& key : keys::ParseKeyNotation("nn")) (void)viewer.Press(key);
    EXPECT_EQ(viewer.Screen().Columns(), 160);
    EXPECT_EQ(viewer.Place().lastColumn + 1, 160);
    EXPECT_EQ(viewer.StatusText(), "b-wide.bin  3/5  rows 1-24 of 30") << "no columns: all of them show";
    (void)viewer.Press(keys::ParseKeyNotation("n")[0]);
    EXPECT_EQ(viewer.Screen().Columns(), 80);
    EXPECT_EQ(Viewer(Pack(), {.columns = 80}).Screen().Columns(), 80);
}

// A piece is drawn as it asks: iCE colours from its SAUCE record; q and Esc quit.
TEST(ViewerTest, IceColoursAndQuitting) {
    Viewer viewer(Pack());
    EXPECT_EQ(viewer.Screen().bit7, platform::AttributeBit7::Blink);
    for (int piece = 0; piece < 3; ++piece) (void)viewer.Press(keys::ParseKeyNotation("n")[0]);
    EXPECT_EQ(viewer.Screen().bit7, platform::AttributeBit7::BackgroundIntensity);
    for (const char* quit : {"q", "{Esc}"}) {
        Viewer again(Pack());
        EXPECT_EQ(again.Press(keys::ParseKeyNotation(quit)[0]), Viewer::Outcome::Quit) << quit;
    }
    EXPECT_THROW(Viewer({}), PackError);
}

// The screen takes a piece's own palette and its SAUCE record's letter spacing and
// aspect; a piece without them keeps the adapter's.
TEST(ViewerTest, AScreenInThePiecesColoursAndSpacing) {
    art_pieces::DacPalette greys{};
    for (std::size_t entry = 0; entry < greys.size(); ++entry) {
        const auto level = static_cast<uint8_t>(entry * 4);
        greys[entry] = {level, level, level};
    }
    art_pieces::XBinParts grey(1, 1, {'A', 0x0F});
    grey.palette = &greys;
    const art_pieces::Bytes eightDots =
        art_pieces::Sauced(art_pieces::Of("A"), art_pieces::AnsiRecord(80, 1, 0x02));  // letter spacing: 8
    const art_pieces::Bytes legacy =
        art_pieces::Sauced(art_pieces::Of("A"), art_pieces::AnsiRecord(80, 1, 0x08));  // aspect: legacy
    struct Case {
        const char* name;
        const char* file;
        art_pieces::Bytes piece;
        int cellWidth;
        display::Rgb white;  // colour 15
        bool legacyAspect = false;
    };
    const Case cases[] = {
        {"an XBin's own palette, 6 bits a channel", "grey.xb", art_pieces::XBinFile(grey), 9, {0xF3, 0xF3, 0xF3}},
        {"8-dot letters by SAUCE", "narrow.ans", eightDots, 8, {0xFF, 0xFF, 0xFF}},
        {"the legacy aspect by SAUCE", "tall.ans", legacy, 9, {0xFF, 0xFF, 0xFF}, true},
        {"none of them", "plain.ans", art_pieces::Of("A"), 9, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Viewer viewer({{c.file, [bytes = c.piece] { return bytes; }}});
        EXPECT_EQ(viewer.Screen().cellWidth, c.cellWidth);
        EXPECT_EQ(viewer.Screen().colors[15], c.white);
        EXPECT_EQ(viewer.Screen().legacyAspect, c.legacyAspect);
        EXPECT_EQ(viewer.Screen().At(0, 0).character, 'A');
    }
}

// The screen draws with a piece's own font where its glyphs are as tall as the
// screen's cells; the front end's font draws the rest.
TEST(ViewerTest, AScreenInThePiecesOwnFont) {
    const auto fontOf = [](uint8_t glyphHeight) {
        art_pieces::Bytes rows(256 * std::size_t{glyphHeight}, 0x00);
        for (std::size_t line = 0; line < glyphHeight; ++line) rows['A' * std::size_t{glyphHeight} + line] = 0xAA;
        return rows;
    };
    struct Case {
        const char* name;
        uint8_t glyphHeight;  // 0: no font of its own
        bool drawnInIt;
    };
    const Case cases[] = {
        {"a font of 16 lines", 16, true},
        {"a font of 8 lines", 8, false},
        {"no font of its own", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        art_pieces::XBinParts piece(1, 1, {'A', 0x07});
        if (c.glyphHeight != 0) {
            piece.font = fontOf(c.glyphHeight);
            piece.glyphHeight = c.glyphHeight;
        }
        const Viewer viewer({{"font.xb", [bytes = art_pieces::XBinFile(piece)] { return bytes; }}});
        const display::Font* font = viewer.Screen().font.Get();
        ASSERT_EQ(font != nullptr, c.drawnInIt);
        if (font != nullptr) {
            EXPECT_EQ(font->Glyph('A')[0], 0xAA);
        }
        EXPECT_EQ(viewer.Screen().At(0, 0).character, 'A');
    }
}

// Pieces are read when they are shown, and only then.
TEST(ViewerTest, PiecesAreReadWhenShown) {
    std::vector<int> reads(3, 0);
    std::vector<PackEntry> pack;
    for (int index = 0; index < 3; ++index) {
        pack.push_back({"p" + std::to_string(index) + ".ans", [&reads, index] {
                            ++reads[static_cast<std::size_t>(index)];
                            return art_pieces::Of("piece");
                        }});
    }
    Viewer viewer(std::move(pack));
    EXPECT_EQ(reads, (std::vector<int>{1, 0, 0}));
    (void)viewer.Press(keys::ParseKeyNotation("n")[0]);
    EXPECT_EQ(reads, (std::vector<int>{1, 1, 0}));
}

// The report says which piece and rows are shown, and the screen as the show's does.
TEST(ViewerTest, TheReport) {
    Viewer viewer(Pack());
    for (const platform::KeyStroke& key : keys::ParseKeyNotation("n{End}")) (void)viewer.Press(key);
    const nlohmann::json report = BuildViewerReport(viewer, "quit");
    EXPECT_EQ(report.at("stop"), "quit");
    EXPECT_EQ(report.at("piece").at("index"), 2);
    EXPECT_EQ(report.at("piece").at("count"), 5);
    EXPECT_EQ(report.at("piece").at("name"), "pack/a-tall.ans");
    EXPECT_EQ(report.at("piece").at("title"), "Tall");
    EXPECT_EQ(report.at("rows"), (nlohmann::json{{"first", 47}, {"last", 70}, {"of", 70}}));
    EXPECT_EQ(report.at("panel"), "none");
    EXPECT_EQ(report.at("text").at(23).get<std::string>().substr(0, 6), "row 70");
    EXPECT_EQ(report.at("cells"), nlohmann::json(session::ScreenCells(viewer.Screen())));
}


// A pack of pieces given as their names and texts.
std::vector<PackEntry> PackOf(const std::vector<std::pair<std::string, std::string>>& pieces) {
    std::vector<PackEntry> pack;
    for (const auto& [name, text] : pieces) pack.push_back({name, [text = text] { return art_pieces::Of(text); }});
    return pack;
}

platform::KeyStroke Key(const char* notation) { return keys::ParseKeyNotation(notation)[0]; }

// Runs the viewer's time on from `now` to when nothing more is due.
uint64_t Settle(Viewer& viewer, uint64_t now) {
    viewer.AdvanceTo(now);
    while (const std::optional<uint64_t> next = viewer.NextChange()) {
        now = std::max(now, *next);
        viewer.AdvanceTo(now);
    }
    return now;
}

// At 2400 baud a piece shows as its bytes come, the screen following its rows, the
// clock starting at the first AdvanceTo after it is shown.
TEST(ViewerTest, APieceArrivesAsItsBytesCome) {
    const std::vector<uint8_t> tall = viewer_pieces::RowsAnsi(70, "Tall");
    std::vector<PackEntry> pack = {{"tall.ans", [tall] { return tall; }}};
    Viewer viewer(std::move(pack), {}, 2400);
    const uint64_t start = 1'000'000;  // the front end's clock, from any start
    EXPECT_EQ(viewer.NextChange(), viewer.NextChange());
    viewer.AdvanceTo(start);
    EXPECT_TRUE(viewer.InMotion());
    EXPECT_EQ(viewer.Progress().bytes, 0U);
    EXPECT_EQ(viewer.Place().lastRow, -1);
    // Half the bytes, half the rows or so, the last of them at the screen's bottom.
    viewer.AdvanceTo(start + art::LineCycles(tall.size() / 2, 2400));
    const ViewerPlace half = viewer.Place();
    EXPECT_GT(half.height, 30);
    EXPECT_LT(half.height, 45);
    EXPECT_EQ(half.lastRow + 1, half.height);
    EXPECT_FALSE(viewer.Progress().whole);
    EXPECT_NE(viewer.StatusText().find("arriving"), std::string::npos) << viewer.StatusText();
    const uint64_t end = Settle(viewer, start);
    EXPECT_EQ(end, start + art::LineCycles(tall.size(), 2400));
    EXPECT_TRUE(viewer.Progress().whole);
    EXPECT_EQ(viewer.Progress().bytes, tall.size());
    EXPECT_EQ(viewer.Place().lastRow + 1, 70);
    EXPECT_EQ(viewer.StatusText().find("arriving"), std::string::npos);
    EXPECT_FALSE(viewer.InMotion());
}

TEST(ViewerTest, AKeyShowsTheRestAtOnceButQStillQuits) {
    const std::string text = "first\r\n" + std::string(500, '.') + "\r\nlast";
    for (const char* key : {"{Down}", "x", "n"}) {
        SCOPED_TRACE(key);
        Viewer viewer(PackOf({{"a.ans", text}, {"b.ans", "b"}}), {}, 2400);
        viewer.AdvanceTo(0);
        viewer.AdvanceTo(art::LineCycles(20, 2400));
        EXPECT_FALSE(Shows(viewer, "last"));
        EXPECT_EQ(viewer.Press(Key(key)), Viewer::Outcome::Shown);
        EXPECT_TRUE(Shows(viewer, "last"));
        EXPECT_EQ(viewer.Place().piece, 0U) << "the key did only that";
        EXPECT_TRUE(viewer.Progress().whole);
    }
    Viewer wheel(PackOf({{"a.ans", text}}), {}, 2400);
    wheel.AdvanceTo(0);
    wheel.Scroll(3);
    EXPECT_TRUE(wheel.Progress().whole);
    Viewer quitting(PackOf({{"a.ans", text}}), {}, 2400);
    quitting.AdvanceTo(0);
    EXPECT_EQ(quitting.Press(Key("q")), Viewer::Outcome::Quit);
}

// The music's tones are channel 2's divisors on the speaker, as long as the notes
// are: at 0 baud from the moment the piece is first shown.
TEST(ViewerTest, MusicPlaysOnTheSpeaker) {
    // Legato A, B; then a normal C of 7/8 and its rest.
    Viewer viewer(PackOf({{"music.ans", "tune\x1B[MLO3L4AB\x0E\x1B[MNC\x0E"}, {"next.ans", "x"}}));
    EXPECT_TRUE(Shows(viewer, "tune"));
    const uint64_t start = 5000;
    const uint64_t end = Settle(viewer, start);
    const uint64_t quarter = (platform::kPitHz * 240 / 120 + 2) / 4;  // 500 ms
    // The last rest is no sound: the music is over when the C stops.
    EXPECT_NEAR(static_cast<double>(end - start), 2.875 * quarter, 2);
    const std::vector<platform::Sound>& sounds = viewer.Speaker().Listed();
    ASSERT_EQ(sounds.size(), 3U);
    const double hz[] = {440.0, 493.88, 261.63};
    for (std::size_t index = 0; index < sounds.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(sounds[index].period, platform::Pit::DivisorNearest(hz[index]));
    }
    EXPECT_EQ(sounds[0].start, start);
    EXPECT_EQ(sounds[1].start, sounds[0].end) << "legato: no gap";
    EXPECT_NEAR(static_cast<double>(sounds[1].end - sounds[1].start), static_cast<double>(quarter), 2);
    EXPECT_NEAR(static_cast<double>(sounds[2].end - sounds[2].start), quarter * 7.0 / 8.0, 2);
    EXPECT_FALSE(viewer.Speaker().Playing());

    // Another piece stops the music where it is.
    Viewer stopped(PackOf({{"music.ans", "\x1B[MO3L1A\x0E"}, {"next.ans", "x"}}));
    stopped.AdvanceTo(0);
    stopped.AdvanceTo(1000);
    EXPECT_TRUE(stopped.Speaker().Playing());
    (void)stopped.Press(Key("n"));
    EXPECT_FALSE(stopped.Speaker().Playing());
    ASSERT_EQ(stopped.Speaker().Listed().size(), 1U);
    EXPECT_EQ(stopped.Speaker().Listed()[0].end, 1000U);
    stopped.AdvanceTo(10 * platform::kPitHz);
    EXPECT_EQ(stopped.Speaker().Listed().size(), 1U);
}

TEST(ViewerTest, TheReportTellsTheArrivalAndTheTones) {
    Viewer viewer(PackOf({{"music.ans", "a\x1B[MO3L8A\x0E"}}), {}, 300);
    (void)Settle(viewer, 0);
    const nlohmann::json report = BuildViewerReport(viewer, "keys used up");
    EXPECT_EQ(report.at("arrival"), (nlohmann::json{{"baud", 300}, {"bytes", 10}, {"of", 10}, {"whole", true}}));
    EXPECT_EQ(report.at("tones"), (nlohmann::json::array({{{"hz", 440}, {"ms", 218.8}}})));
    EXPECT_EQ(report.at("tonesNotListed"), 0);
}

}  // namespace
}  // namespace viewer
