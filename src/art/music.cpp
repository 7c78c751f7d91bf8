#include "art/music.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/clock.h"

namespace art {
namespace {

constexpr int kLowestTempo = 32;
constexpr int kHighestTempo = 255;
constexpr int kHighestOctave = 6;
constexpr int kLongestLength = 64;  // L64, a sixty-fourth note
constexpr int kHighestNote = 84;    // seven octaves of twelve
constexpr int kReferenceNote = 46;  // the A above middle C
constexpr double kReferenceHz = 440.0;
// More dots than this lengthen a note no further: a bound on how long one lasts.
constexpr int kMostDots = 8;
// Digits beyond this value are read but change it no more.
constexpr int kMostValue = 99999;

// The semitone of each letter A-G above the octave's C.
constexpr std::array<int, 7> kSemitoneOf = {9, 11, 0, 2, 4, 5, 7};

class MusicParser {
public:
    MusicParser(std::span<const uint8_t> text, MusicSettings& settings) : text_(text), settings_(settings) {}

    Music Run() {
        while (SkipBlanks()) Command(Upper(text_[at_++]));
        music_.foreground = settings_.foreground;
        return std::move(music_);
    }

private:
    static char Upper(uint8_t byte) { return static_cast<char>(std::toupper(byte)); }

    // Passes over blanks; whether anything is left.
    bool SkipBlanks() {
        while (at_ < text_.size() && std::isspace(text_[at_])) ++at_;
        return at_ < text_.size();
    }

    [[nodiscard]] bool Next(char command) {
        if (!SkipBlanks() || Upper(text_[at_]) != command) return false;
        ++at_;
        return true;
    }

    std::optional<int> Number() {
        SkipBlanks();
        if (at_ == text_.size() || !std::isdigit(text_[at_])) return std::nullopt;
        int value = 0;
        while (at_ < text_.size() && std::isdigit(text_[at_])) {
            value = std::min(kMostValue, value * 10 + (text_[at_++] - '0'));
        }
        return value;
    }

    int Dots() {
        int dots = 0;
        while (Next('.')) ++dots;
        return std::min(dots, kMostDots);
    }

    // The value of a command that takes one from `least` to `most`; a missing or
    // wrong one is passed over.
    std::optional<int> Value(int least, int most) {
        const std::optional<int> value = Number();
        if (value && *value >= least && *value <= most) return value;
        ++music_.passedOver;
        return std::nullopt;
    }

    void Command(char command) {
        if (command >= 'A' && command <= 'G') return Letter(command);
        switch (command) {
            case 'N':
                if (const std::optional<int> note = Value(0, kHighestNote)) {
                    Play(*note, settings_.length, Dots());
                }
                return;
            case 'P':
                if (const std::optional<int> length = Value(1, kLongestLength)) Play(0, *length, Dots());
                return;
            case 'O':
                if (const std::optional<int> octave = Value(0, kHighestOctave)) settings_.octave = *octave;
                return;
            case '>': settings_.octave = std::min(settings_.octave + 1, kHighestOctave); return;
            case '<': settings_.octave = std::max(settings_.octave - 1, 0); return;
            case 'L':
                if (const std::optional<int> length = Value(1, kLongestLength)) settings_.length = *length;
                return;
            case 'T':
                if (const std::optional<int> tempo = Value(kLowestTempo, kHighestTempo)) settings_.tempo = *tempo;
                return;
            case 'M': return Mode();
            default: ++music_.passedOver; return;
        }
    }

    void Mode() {
        using Articulation = MusicSettings::Articulation;
        if (Next('N')) {
            settings_.articulation = Articulation::Normal;
        } else if (Next('L')) {
            settings_.articulation = Articulation::Legato;
        } else if (Next('S')) {
            settings_.articulation = Articulation::Staccato;
        } else if (Next('F')) {
            settings_.foreground = true;
        } else if (Next('B')) {
            settings_.foreground = false;
        } else {
            ++music_.passedOver;
        }
    }

    // A-G, its sharp or flat, its own length and its dots.
    void Letter(char letter) {
        int note = settings_.octave * 12 + kSemitoneOf[static_cast<std::size_t>(letter - 'A')] + 1;
        if (Next('#') || Next('+')) {
            ++note;
        } else if (Next('-')) {
            --note;
        }
        int length = settings_.length;
        if (const std::optional<int> own = Number()) {
            if (*own >= 1 && *own <= kLongestLength) {
                length = *own;
            } else {
                ++music_.passedOver;
            }
        }
        // A flat C of octave 0 and a sharp B of octave 6 are the ends of the range.
        Play(std::clamp(note, 1, kHighestNote), length, Dots());
    }

    // Note `number` (0: a pause) of `length`, lengthened by `dots`.
    void Play(int number, int length, int dots) {
        // 240 / (length * tempo) seconds, times 3/2 for each dot, in whole cycles.
        uint64_t numerator = platform::kPitHz * 240;
        uint64_t denominator = static_cast<uint64_t>(length) * static_cast<uint64_t>(settings_.tempo);
        for (int dot = 0; dot < dots; ++dot) {
            numerator *= 3;
            denominator *= 2;
        }
        Note played;
        played.lengthCycles = (numerator + denominator / 2) / denominator;
        if (number != 0) {
            played.hz = NoteHz(number);
            const auto [part, whole] = SoundingPart();
            played.soundCycles = (numerator * part + denominator * whole / 2) / (denominator * whole);
        }
        music_.notes.push_back(played);
    }

    [[nodiscard]] std::pair<uint64_t, uint64_t> SoundingPart() const {
        switch (settings_.articulation) {
            case MusicSettings::Articulation::Normal: return {7, 8};
            case MusicSettings::Articulation::Legato: return {1, 1};
            case MusicSettings::Articulation::Staccato: return {3, 4};
        }
        return {1, 1};
    }

    std::span<const uint8_t> text_;
    MusicSettings& settings_;
    std::size_t at_ = 0;
    Music music_;
};

}  // namespace

double NoteHz(int number) { return kReferenceHz * std::pow(2.0, (number - kReferenceNote) / 12.0); }

Music ParseMusic(std::span<const uint8_t> text, MusicSettings& settings) { return MusicParser(text, settings).Run(); }

}  // namespace art
