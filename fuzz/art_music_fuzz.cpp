// Arbitrary bytes as the text of an ANSI music string, and the same bytes as a
// piece of ANSI art arriving at 2400 baud. The play language's reading must keep
// its settings in their ranges and give notes of the language's pitches, each
// sounding no longer than it lasts, fewer than the bytes, the same in either
// letter case. The arrival must take each thing once, in time, end with the cells
// that the piece read at once has, and play its tones one after another.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "art/arrival.h"
#include "art/music.h"
#include "art/readers.h"
#include "require.h"

namespace {

using fuzz_support::Require;

void CheckMusic(std::span<const uint8_t> text) {
    art::MusicSettings settings;
    const art::Music music = art::ParseMusic(text, settings);
    Require(settings.tempo >= 32 && settings.tempo <= 255, "the tempo stays in 32-255");
    Require(settings.octave >= 0 && settings.octave <= 6, "the octave stays in 0-6");
    Require(settings.length >= 1 && settings.length <= 64, "the length stays in 1-64");
    Require(music.notes.size() <= text.size(), "no more notes than bytes");
    for (const art::Note& note : music.notes) {
        Require(note.hz == 0 || (note.hz >= art::NoteHz(1) - 1e-9 && note.hz <= art::NoteHz(84) + 1e-9),
                "a note is one of the language's 84");
        Require(note.soundCycles <= note.lengthCycles, "a note sounds no longer than it lasts");
        Require(note.lengthCycles > 0, "a note or pause takes time");
        Require(note.hz != 0 || note.soundCycles == 0, "a pause sounds nothing");
    }
    std::vector<uint8_t> lowered(text.begin(), text.end());
    for (uint8_t& byte : lowered) byte = static_cast<uint8_t>(std::tolower(byte));
    art::MusicSettings again;
    const art::Music same = art::ParseMusic(lowered, again);
    Require(same.notes == music.notes && same.passedOver == music.passedOver, "letters count in either case");
}

void CheckArrival(std::span<const uint8_t> data) {
    const std::vector<uint8_t> file(data.begin(), data.end());
    std::optional<art::Piece> whole;
    try {
        whole = art::ReadPiece(file, art::Format::Ansi);
    } catch (const art::ArtError&) {
    }
    std::optional<art::Arrival> arrival;
    try {
        arrival.emplace(file, art::Format::Ansi, 2400);
    } catch (const art::ArtError&) {
        Require(!whole, "the arrival reads what ReadPiece reads");
        return;
    }
    Require(whole.has_value(), "the arrival refuses what ReadPiece refuses");
    uint64_t last = 0;
    while (const std::optional<uint64_t> moment = arrival->NextChange()) {
        Require(*moment >= last, "moments go on");
        last = *moment;
        const std::size_t taken = arrival->BytesTaken();
        arrival->AdvanceTo(*moment);
        Require(arrival->BytesTaken() > taken || arrival->Arrived(), "each moment takes a thing");
        Require(arrival->RowsInUse() <= arrival->Cells().Height(), "the rows in use are there");
    }
    Require(arrival->BytesTaken() == file.size(), "the whole file arrives");
    const art::CellGrid& cells = arrival->Cells();
    Require(cells.Width() == whole->cells.Width() && cells.Height() >= whole->cells.Height(),
            "the arrival's cells hold the piece's");
    for (int row = 0; row < cells.Height(); ++row) {
        for (int column = 0; column < cells.Width(); ++column) {
            const display::Cell expected =
                row < whole->cells.Height() ? whole->cells.At(row, column) : display::Cell{};
            Require(cells.At(row, column) == expected, "the arrival ends as the piece read at once");
        }
    }
    for (std::size_t index = 1; index < arrival->Tones().size(); ++index) {
        Require(arrival->Tones()[index].start >= arrival->Tones()[index - 1].end, "tones one after another");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    CheckMusic(bytes);
    CheckArrival(bytes);
    return 0;
}
