#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "art/piece.h"
#include "art/readers.h"

namespace art {

namespace readers {
class StreamReading;
}

// A byte on a modem's line: a start bit, eight data bits and a stop bit (8N1).
inline constexpr int kLineBitsPerByte = 10;

// The moment the first `bytes` of a file have come whole over a line of `baud`
// bits a second (at least 1), in cycles of the timer's input clock from the start
// of the first, rounded up to a whole cycle.
[[nodiscard]] uint64_t LineCycles(std::size_t bytes, int baud);

// A tone of a piece's music as it plays: its pitch, and when it starts and ends,
// in cycles of the timer's input clock from the start of the arrival.
struct Tone {
    double hz = 0;
    uint64_t start = 0;
    uint64_t end = 0;

    friend bool operator==(const Tone&, const Tone&) = default;
};

// A piece as it arrives over a line of `baud` bits a second, as a person with a
// modem saw it: its cells as the bytes so far leave them, and its music as it
// plays. Time is counted in cycles of the timer's input clock from the moment the
// first byte starts.
//
// A thing of the text (a character, a code, an escape sequence, a music string)
// shows at the moment its last byte has come; foreground music (the play
// language's MF, its default) holds back what follows until it has played, and
// background music (MB) plays behind it. A music string plays when it has come,
// after the music before it. The end of the file, SAUCE record and all, is the
// arrival's last moment. A piece of a stream format (IsStreamFormat: ANSI and the
// BBS codes) is read a thing at a time, once, as it arrives; a piece of another
// format shows its cells in reading order, each when its share of the bytes has
// come. At 0 baud the whole
// piece is there at once and its music plays from the start.
class Arrival {
public:
    // Reads the piece as ReadPiece does (throwing ArtError as it does): Whole().
    Arrival(std::vector<uint8_t> file, Format format, int baud, const ReadOptions& options = {});
    ~Arrival();
    Arrival(const Arrival&) = delete;
    Arrival& operator=(const Arrival&) = delete;

    // The piece as read whole: its SAUCE record, palette, font, iCE colours, notes
    // and music.
    [[nodiscard]] const Piece& Whole() const { return whole_; }
    [[nodiscard]] int Baud() const { return baud_; }
    [[nodiscard]] std::size_t Bytes() const { return file_.size(); }

    // Takes every thing whose moment has come by `cycles`.
    void AdvanceTo(uint64_t cycles);
    // The moment of the next thing, when there is one.
    [[nodiscard]] std::optional<uint64_t> NextChange() const;
    // Takes the rest at once at `cycles`, as a key does: the music not begun by
    // then is left out, and a tone sounding then stops.
    void SkipToEnd(uint64_t cycles);
    // Whether every thing has been taken, the end of the file the last.
    [[nodiscard]] bool Arrived() const { return taken_ == things_; }
    // How many of the file's bytes the things taken so far hold.
    [[nodiscard]] std::size_t BytesTaken() const;

    // The cells as the things taken leave them: at least as many rows as the piece
    // has used so far (rows past RowsInUse() blank).
    [[nodiscard]] const CellGrid& Cells() const;
    // The rows the cells use now, from the top: those a viewer keeps in sight.
    [[nodiscard]] int RowsInUse() const;
    // The most rows the cells have as the piece arrives, which those of the whole
    // piece may be fewer than (the screen cleared before its last rows).
    [[nodiscard]] int MostRows() const { return mostRows_; }
    // A cell of the piece that nothing was written to: a blank in the attribute
    // that the piece's palette gives the adapter's grey on black.
    [[nodiscard]] display::Cell Blank() const;
    // The cells that changed since the last call, within one rectangle.
    [[nodiscard]] CellRect TakeChanged();

    // The tones of the music taken so far, in order.
    [[nodiscard]] const std::vector<Tone>& Tones() const { return tones_; }
    // When the music taken so far ends, its last pause included.
    [[nodiscard]] uint64_t MusicEnd() const { return musicEnd_; }

private:
    // The end of thing `index` in the file.
    [[nodiscard]] std::size_t EndOf(std::size_t index) const;
    [[nodiscard]] uint64_t MomentOf(std::size_t index) const;
    void Take(uint64_t moment);
    // The cells the last thing read changed, in the piece's attributes.
    void ShowRead();
    void Play(const Music& music, uint64_t moment);

    std::vector<uint8_t> file_;
    int baud_;
    ReadOptions options_;  // which the reading as it arrives goes on using
    Piece whole_;
    std::size_t contentBytes_ = 0;
    int mostRows_ = 0;

    // A piece of a stream format: the end of each thing, found as it was read whole,
    // and the reading as it arrives.
    std::vector<uint32_t> ends_;
    std::unique_ptr<Piece> arriving_;
    std::unique_ptr<readers::StreamReading> reading_;
    // The attribute's number of each colour of the reading, as the whole piece has.
    std::vector<uint8_t> colorNumbers_;
    std::size_t musicTaken_ = 0;

    // The cells shown so far: of a stream format as read, of another format in
    // reading order.
    CellGrid shown_;
    CellRect shownChanged_;
    std::size_t cellsShown_ = 0;

    // The things, the end of the file the last, and how many are taken.
    std::size_t things_ = 0;
    std::size_t taken_ = 0;
    uint64_t heldUntil_ = 0;  // the end of the foreground music taken
    std::vector<Tone> tones_;
    uint64_t musicEnd_ = 0;
    bool skipped_ = false;
};

}  // namespace art
