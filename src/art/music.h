#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace art {

// The play language of the PC's BASIC, which ANSI music strings are written in. Its
// settings last from one string to the next, as they do from one PLAY to the next.
struct MusicSettings {
    // How much of its length a note sounds: normal 7/8, legato all, staccato 3/4.
    enum class Articulation : uint8_t { Normal, Legato, Staccato };

    int tempo = 120;  // T: quarter notes a minute, 32-255
    int octave = 4;   // O: 0-6; octave 3 begins at middle C
    int length = 4;   // L: a note is 1/length of a whole note, 1-64
    Articulation articulation = Articulation::Normal;
    // MF and MB: whether what follows the music waits for it to end, or it plays
    // behind what follows.
    bool foreground = true;
};

// A note or a pause of a music string: its pitch (none for a pause), how long it
// sounds and how long it lasts, in cycles of the timer's input clock.
struct Note {
    double hz = 0;  // 0: a pause
    uint64_t soundCycles = 0;
    uint64_t lengthCycles = 0;

    friend bool operator==(const Note&, const Note&) = default;
};

// What a music string plays.
struct Music {
    std::vector<Note> notes;
    bool foreground = true;  // the mode it ends in
    // Commands that the play language has not, or with a value out of its range,
    // which play nothing and change nothing.
    int passedOver = 0;
};

// The notes of the play language's text `text` (what stands between a string's
// opening and its end), read with `settings`, which it changes as its commands
// say. Letters count in either case; blanks and line ends are passed over.
//
//   A-G   a note of the octave, then + or # (sharp) or - (flat), then a length
//         (1-64) for this note alone, then dots, each making it 3/2 as long
//   N n   note n (1-84; 1 is the C of octave 0, 46 the A of 440 Hz), 0 a pause;
//         dots
//   P n   a pause of length n (1-64); dots
//   O n   the octave (0-6); > and < one up and one down, held to 0-6
//   L n   the length; T n the tempo
//   MN, ML, MS, MF, MB   the articulation and the mode
//
// A note of length L lasts 240 / (L * tempo) seconds.
[[nodiscard]] Music ParseMusic(std::span<const uint8_t> text, MusicSettings& settings);

// The frequency of note `number` (1-84) of the play language, in equal
// temperament from the A of 440 Hz, note 46.
[[nodiscard]] double NoteHz(int number);

// A music string of a piece: what it plays, and where it ends in the file (the
// offset just past its last byte), which is when it plays as the piece arrives.
struct MusicString {
    std::size_t end = 0;
    Music music;
};

}  // namespace art
