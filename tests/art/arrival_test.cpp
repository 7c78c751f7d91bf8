#include "art/arrival.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/readers.h"
#include "pieces.h"
#include "platform/clock.h"

namespace art {
namespace {

using art_pieces::Bytes;
using art_pieces::Of;

constexpr int kBaud = 2400;

// The moment the first `bytes` have come at 2400 baud.
uint64_t At(std::size_t bytes) { return LineCycles(bytes, kBaud); }

uint64_t Ms(double ms) { return static_cast<uint64_t>(ms * static_cast<double>(platform::kPitHz) / 1000.0 + 0.5); }

// Row 0 of the cells as text, its blanks at the end left out.
std::string Text(const CellGrid& cells) {
    std::string text;
    if (cells.Height() == 0) return text;
    for (const display::Cell& cell : cells.Row(0)) text += static_cast<char>(cell.character);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Every moment the arrival has something to show, from the start, and the text
// of row 0 then.
std::vector<std::pair<uint64_t, std::string>> Moments(Arrival& arrival) {
    std::vector<std::pair<uint64_t, std::string>> moments;
    while (const std::optional<uint64_t> next = arrival.NextChange()) {
        arrival.AdvanceTo(*next);
        moments.emplace_back(*next, Text(arrival.Cells()));
    }
    return moments;
}

TEST(ArrivalTest, LineCyclesCountTenBitsAByte) {
    EXPECT_EQ(LineCycles(0, kBaud), 0U);
    EXPECT_EQ(LineCycles(240, kBaud), platform::kPitHz);  // 2400 bits, a second
    EXPECT_EQ(LineCycles(1, 115200), (10 * platform::kPitHz + 115199) / 115200);
}

TEST(ArrivalTest, EachThingShowsWhenItsLastByteHasCome) {
    const std::string text = "ab" + art_pieces::Csi("31", 'm') + "c";
    Arrival arrival(Of(text), Format::Ansi, kBaud);
    EXPECT_EQ(arrival.Bytes(), text.size());
    EXPECT_EQ(arrival.NextChange(), At(1));
    arrival.AdvanceTo(At(1) - 1);
    EXPECT_EQ(arrival.BytesTaken(), 0U);
    EXPECT_EQ(arrival.RowsInUse(), 0);
    const std::vector<std::pair<uint64_t, std::string>> expected = {
        {At(1), "a"}, {At(2), "ab"}, {At(7), "ab"}, {At(8), "abc"}};
    EXPECT_EQ(Moments(arrival), expected);
    EXPECT_TRUE(arrival.Arrived());
    EXPECT_EQ(arrival.BytesTaken(), text.size());
    EXPECT_EQ(arrival.Cells().At(0, 2).attribute, 0x04);
    EXPECT_TRUE(arrival.Tones().empty());
}

TEST(ArrivalTest, TheSauceRecordIsTheLastToCome) {
    const Bytes file = art_pieces::Sauced(Of("ab"), art_pieces::AnsiRecord(80, 1));
    Arrival arrival(file, Format::Ansi, kBaud);
    const std::vector<std::pair<uint64_t, std::string>> moments = Moments(arrival);
    ASSERT_EQ(moments.size(), 3U);
    EXPECT_EQ(moments[1].first, At(2));
    EXPECT_EQ(moments[2].first, At(file.size()));
    EXPECT_EQ(arrival.Whole().sauce->title, "Test piece");
}

TEST(ArrivalTest, ChangedCellsAreOneRectangle) {
    Arrival arrival(Of("ab\r\n\r\n  c" + art_pieces::Csi("1;1", 'H') + art_pieces::Csi("", 'K')), Format::Ansi, kBaud);
    arrival.AdvanceTo(At(2));
    EXPECT_EQ(arrival.TakeChanged(), (CellRect{0, 0, 1, 2}));
    EXPECT_TRUE(arrival.TakeChanged().Empty());
    arrival.AdvanceTo(At(9));
    EXPECT_EQ(arrival.TakeChanged(), (CellRect{2, 0, 3, 3}));
    arrival.AdvanceTo(At(arrival.Bytes()));
    // The erase of row 0 blanks only what was written there.
    EXPECT_EQ(arrival.TakeChanged(), (CellRect{0, 0, 1, 2}));
    EXPECT_EQ(Text(arrival.Cells()), "");
    EXPECT_EQ(arrival.RowsInUse(), 3);
}

TEST(ArrivalTest, ACanvasClearedKeepsItsRowsBlankAsItArrives) {
    const std::string text = "1\r\n2\r\n3" + art_pieces::Csi("2", 'J') + "x";
    Arrival arrival(Of(text), Format::Ansi, kBaud);
    arrival.AdvanceTo(At(text.size() - 1));
    EXPECT_EQ(arrival.RowsInUse(), 0);
    EXPECT_EQ(arrival.Cells().Height(), 3);
    arrival.AdvanceTo(At(text.size()));
    EXPECT_EQ(arrival.RowsInUse(), 1);
    EXPECT_EQ(Text(arrival.Cells()), "x");
    EXPECT_EQ(arrival.Whole().cells.Height(), 1);
}

// "a", a music string, "b": where the string ends, and the moment after.
struct MusicArrivalCase {
    const char* name;
    std::string opening;  // the string's first bytes, ESC [ and on
    std::string notes;
    std::vector<Tone> tones;  // counted from the moment the string has come
    bool heldBack;            // whether "b" waits for the music
};

TEST(ArrivalTest, MusicPlaysWhenItHasComeAndForegroundMusicHoldsWhatFollows) {
    const MusicArrivalCase cases[] = {
        {"ESC[M, foreground as the play language's default", "\x1B[M", "O3L4A", {{440, 0, Ms(437.5)}}, true},
        {"ESC[MF", "\x1B[M", "FO3L4A", {{440, 0, Ms(437.5)}}, true},
        {"ESC[N", "\x1B[N", "O3L4A", {{440, 0, Ms(437.5)}}, true},
        {"ESC[MB plays behind", "\x1B[M", "BO3L4A", {{440, 0, Ms(437.5)}}, false},
        {"legato notes follow each other", "\x1B[M", "BMLO3L4AB", {{440, 0, Ms(500)}, {493.88, Ms(500), Ms(1000)}},
         false},
        {"a pause sounds nothing but lasts", "\x1B[M", "O3P4L4A", {{440, Ms(500), Ms(937.5)}}, true},
    };
    for (const MusicArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "a" + c.opening + c.notes + "\x0E" + "b";
        Arrival arrival(Of(text), Format::Ansi, kBaud);
        const std::size_t musicEnd = text.size() - 1;
        arrival.AdvanceTo(At(musicEnd));
        EXPECT_EQ(Text(arrival.Cells()), "a");
        ASSERT_EQ(arrival.Tones().size(), c.tones.size());
        uint64_t last = 0;
        for (std::size_t index = 0; index < c.tones.size(); ++index) {
            const Tone& tone = arrival.Tones()[index];
            EXPECT_NEAR(tone.hz, c.tones[index].hz, 0.01);
            EXPECT_NEAR(static_cast<double>(tone.start), static_cast<double>(At(musicEnd) + c.tones[index].start), 2);
            EXPECT_NEAR(static_cast<double>(tone.end), static_cast<double>(At(musicEnd) + c.tones[index].end), 2);
            last = tone.end;
        }
        const uint64_t shown = c.heldBack ? arrival.MusicEnd() : At(text.size());
        EXPECT_GE(arrival.MusicEnd(), last);
        EXPECT_EQ(arrival.NextChange(), shown);
        arrival.AdvanceTo(shown);
        EXPECT_EQ(Text(arrival.Cells()), "ab") << "the music shows nothing";
    }
}

TEST(ArrivalTest, MusicStringsPlayOneAfterAnother) {
    const std::string text = "\x1B[MBO3L4A\x0E\x1B[MC\x0E";
    Arrival arrival(Of(text), Format::Ansi, kBaud);
    arrival.AdvanceTo(At(text.size()));
    ASSERT_EQ(arrival.Tones().size(), 2U);
    // The second has come while the first plays, and waits for its whole length.
    EXPECT_EQ(arrival.Tones()[1].start, arrival.Tones()[0].start + Ms(500));
}

TEST(ArrivalTest, SkippingShowsTheRestAndStopsTheMusic) {
    const std::string text = "\x1B[MO3L4AB\x0E" + std::string("later");
    Arrival arrival(Of(text), Format::Ansi, kBaud);
    const uint64_t musicStart = At(text.size() - 5);
    arrival.AdvanceTo(musicStart + Ms(100));
    arrival.SkipToEnd(musicStart + Ms(100));
    EXPECT_TRUE(arrival.Arrived());
    EXPECT_EQ(Text(arrival.Cells()), "later");
    ASSERT_EQ(arrival.Tones().size(), 1U) << "the tone not begun is left out";
    EXPECT_EQ(arrival.Tones()[0].end, musicStart + Ms(100));
    EXPECT_EQ(arrival.MusicEnd(), musicStart + Ms(100));
    EXPECT_FALSE(arrival.NextChange());
}

TEST(ArrivalTest, NoBaudIsAtOnceWithTheMusicFromTheStart) {
    const std::string text = "a\x1B[MO3L4A\x0E" + std::string("b\x1B[MBC\x0E");
    Arrival arrival(Of(text), Format::Ansi, 0);
    EXPECT_EQ(arrival.NextChange(), 0U);
    arrival.AdvanceTo(0);
    EXPECT_TRUE(arrival.Arrived());
    EXPECT_EQ(Text(arrival.Cells()), "ab");
    ASSERT_EQ(arrival.Tones().size(), 2U);
    EXPECT_EQ(arrival.Tones()[0].start, 0U);
    EXPECT_EQ(arrival.Tones()[1].start, Ms(500));
}

TEST(ArrivalTest, OtherFormatsShowTheirCellsInReadingOrder) {
    // A BIN of 2 columns and 2 rows: each cell when its two bytes have come.
    const Bytes bin = Of("A\x07" "B\x07" "C\x07" "D\x07");
    ReadOptions options;
    options.width = 2;
    Arrival arrival(bin, Format::Binary, kBaud, options);
    EXPECT_EQ(arrival.Cells().Height(), 2);
    std::vector<uint64_t> moments;
    while (const std::optional<uint64_t> next = arrival.NextChange()) {
        arrival.AdvanceTo(*next);
        moments.push_back(*next);
        if (moments.size() == 3) {
            EXPECT_EQ(arrival.RowsInUse(), 2);
            EXPECT_EQ(arrival.Cells().At(1, 0).character, 'C');
            EXPECT_EQ(arrival.Cells().At(1, 1).character, ' ');
        }
    }
    EXPECT_EQ(moments, (std::vector<uint64_t>{At(2), At(4), At(6), At(8)}));
    EXPECT_EQ(arrival.Cells(), arrival.Whole().cells);
}

// Colours of a piece's own are numbered as the whole piece numbers them, from the
// first cell that arrives.
TEST(ArrivalTest, ExactColoursArriveAsTheWholePieceHasThem) {
    std::string text;
    for (int colour = 0; colour < 20; ++colour) {
        text += art_pieces::Csi("1;" + std::to_string(colour * 12) + ";40;200", 't') + "#";
    }
    Arrival arrival(Of(text), Format::Ansi, kBaud);
    ASSERT_TRUE(arrival.Whole().palette.has_value());
    arrival.AdvanceTo(At(text.find('#') + 1));
    EXPECT_EQ(arrival.Cells().At(0, 0), arrival.Whole().cells.At(0, 0));
    arrival.AdvanceTo(At(text.size()));
    EXPECT_EQ(arrival.Cells(), arrival.Whole().cells);
}

TEST(ArrivalTest, AnAnsimationEndsAsTheWholePieceReads) {
    std::string text;
    for (int frame = 0; frame < 20; ++frame) {
        text += art_pieces::Csi("1;1", 'H') + art_pieces::Csi(std::to_string(31 + frame % 7), 'm') +
                "frame " + std::to_string(frame) + "\r\nline two";
    }
    Arrival arrival(Of(text), Format::Ansi, kBaud);
    const std::vector<std::pair<uint64_t, std::string>> moments = Moments(arrival);
    EXPECT_EQ(moments.back().first, At(text.size()));
    EXPECT_EQ(arrival.Cells(), ReadPiece(Of(text), Format::Ansi).cells);
}

}  // namespace
}  // namespace art
