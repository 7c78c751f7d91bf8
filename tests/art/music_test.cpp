#include "art/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace art {
namespace {

// A note as a test names it: its pitch (0 for a pause), and how long it sounds and
// lasts, in milliseconds.
struct Heard {
    double hz;
    double soundMs;
    double lengthMs;
};

double Ms(uint64_t cycles) { return platform::CyclesToMilliseconds(cycles); }

constexpr double kC4 = 261.6256;  // middle C, the C of octave 3
constexpr double kA4 = 440.0;

struct MusicCase {
    const char* name;
    std::string text;
    std::vector<Heard> notes;
    int passedOver = 0;
};

// At the defaults, T120 L4 MN: a quarter note lasts 500 ms and sounds 7/8 of it.
TEST(MusicTest, NotesTheirPitchAndLength) {
    const MusicCase cases[] = {
        {"the A of octave 3 is 440 Hz", "O3A", {{kA4, 437.5, 500}}},
        {"octave 4 is the default, an octave up", "A", {{2 * kA4, 437.5, 500}}},
        {"C begins the octave", "O3C", {{kC4, 437.5, 500}}},
        {"sharps and flats", "O3C#D-E+", {{277.18, 437.5, 500}, {277.18, 437.5, 500}, {349.23, 437.5, 500}}},
        {"B sharp is the next octave's C", "O2B#", {{kC4, 437.5, 500}}},
        {"the octave's bounds hold a flat C and a sharp B", "O0C-O6B+", {{32.70, 437.5, 500}, {3951.07, 437.5, 500}}},
        {"> and < move an octave, held to 0-6", "O6>A<<A", {{3520, 437.5, 500}, {880, 437.5, 500}}},
        {"L sets the length", "O3L8A", {{kA4, 218.75, 250}}},
        {"a length after the note is its own", "O3A2A", {{kA4, 875, 1000}, {kA4, 437.5, 500}}},
        {"a dot is half as long again, each dot again", "O3A.A..", {{kA4, 656.25, 750}, {kA4, 984.375, 1125}}},
        {"T sets quarter notes a minute", "T60O3A", {{kA4, 875, 1000}}},
        {"ML sounds the whole length, MS three quarters", "O3MLAMSA", {{kA4, 500, 500}, {kA4, 375, 500}}},
        {"P pauses", "P8", {{0, 0, 250}}},
        {"P takes dots", "P4.", {{0, 0, 750}}},
        {"N plays a note by its number", "N46N37", {{kA4, 437.5, 500}, {kC4, 437.5, 500}}},
        {"N0 is a pause", "N0", {{0, 0, 500}}},
        {"letters in either case, blanks between", "o3 l8 a", {{kA4, 218.75, 250}}},
        {"a tempo out of range is passed over", "T20O3A", {{kA4, 437.5, 500}}, 1},
        {"so are a length and an octave", "L65O7O3A", {{kA4, 437.5, 500}}, 2},
        {"and a note's own length", "O3A99", {{kA4, 437.5, 500}}, 1},
        {"and what the language has not", "XO3A;", {{kA4, 437.5, 500}}, 2},
        {"and an M of no mode", "MQ", {}, 2},
        {"nothing plays nothing", "", {}},
    };
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.name);
        MusicSettings settings;
        const Music music = ParseMusic({reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()}, settings);
        ASSERT_EQ(music.notes.size(), c.notes.size());
        for (std::size_t index = 0; index < c.notes.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_NEAR(music.notes[index].hz, c.notes[index].hz, 0.01);
            EXPECT_NEAR(Ms(music.notes[index].soundCycles), c.notes[index].soundMs, 0.001);
            EXPECT_NEAR(Ms(music.notes[index].lengthCycles), c.notes[index].lengthMs, 0.001);
        }
        EXPECT_EQ(music.passedOver, c.passedOver);
    }
}

TEST(MusicTest, SettingsLastFromOneStringToTheNext) {
    MusicSettings settings;
    const auto parse = [&](const std::string& text) {
        return ParseMusic({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, settings);
    };
    EXPECT_TRUE(parse("T240O2L2MLMB").notes.empty());
    EXPECT_EQ(settings.tempo, 240);
    EXPECT_EQ(settings.octave, 2);
    EXPECT_EQ(settings.length, 2);
    EXPECT_EQ(settings.articulation, MusicSettings::Articulation::Legato);
    const Music music = parse("A");
    EXPECT_FALSE(music.foreground);
    ASSERT_EQ(music.notes.size(), 1U);
    EXPECT_NEAR(music.notes[0].hz, 220, 0.01);
    EXPECT_NEAR(Ms(music.notes[0].lengthCycles), 500, 0.001);
    EXPECT_EQ(music.notes[0].soundCycles, music.notes[0].lengthCycles);
    EXPECT_TRUE(parse("MF").foreground);
}

}  // namespace
}  // namespace art
