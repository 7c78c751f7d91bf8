#include "art/arrival.h"

#include <algorithm>

#include "art/formats.h"
#include "art/private/exact_colors.h"
#include "art/private/format_readers.h"
#include "platform/clock.h"

namespace art {
namespace {

CellRect WholeRect(const CellGrid& grid) { return {0, 0, grid.Height(), grid.Width()}; }

}  // namespace

uint64_t LineCycles(std::size_t bytes, int baud) {
    const uint64_t bits = uint64_t{bytes} * kLineBitsPerByte;
    const auto rate = static_cast<uint64_t>(baud);
    return (bits * platform::kPitHz + rate - 1) / rate;
}

Arrival::Arrival(std::vector<uint8_t> file, Format format, int baud, const ReadOptions& options)
    : file_(std::move(file)), baud_(std::max(baud, 0)), options_(options) {
    readers::PieceStart start = readers::StartPiece(file_, format, options_);
    contentBytes_ = start.content.size();
    if (baud_ == 0) {
        RowOf(format).read(start.content, start.width, options_, start.piece);
        readers::EndPiece(options_, start.piece);
        whole_ = std::move(start.piece);
        shownChanged_ = WholeRect(whole_.cells);
        mostRows_ = whole_.cells.Height();
        things_ = 1;
        return;
    }
    if (!IsStreamFormat(format)) {
        RowOf(format).read(start.content, start.width, options_, start.piece);
        readers::EndPiece(options_, start.piece);
        whole_ = std::move(start.piece);
        shown_ = CellGrid(whole_.cells.Width(), whole_.cells.Height());
        mostRows_ = whole_.cells.Height();
        things_ = whole_.cells.Cells().size() + 1;
        return;
    }
    // Read whole once for what only the end tells (the iCE colours that bright
    // backgrounds ask for) and for where each thing ends; then again as it comes.
    arriving_ = std::make_unique<Piece>(start.piece);
    {
        readers::StreamReading reading(start.content, format, start.width, options_, start.piece);
        while (reading.Step()) ends_.push_back(static_cast<uint32_t>(reading.Offset()));
        mostRows_ = reading.CanvasNow().Grid().Height();
        reading.Finish();
        colorNumbers_ = reading.ColorNumbers();
    }
    readers::EndPiece(options_, start.piece);
    whole_ = std::move(start.piece);
    reading_ = std::make_unique<readers::StreamReading>(start.content, format, start.width, options_, *arriving_);
    shown_ = CellGrid(whole_.cells.Width(), 0);
    things_ = ends_.size() + 1;
}

Arrival::~Arrival() = default;

std::size_t Arrival::EndOf(std::size_t index) const {
    if (baud_ == 0 || index + 1 == things_) return file_.size();
    if (reading_) return ends_[index];
    // Cell `index` of n has come with the first (index + 1) / n of the content.
    const std::size_t cells = things_ - 1;
    return ((index + 1) * contentBytes_ + cells - 1) / cells;
}

uint64_t Arrival::MomentOf(std::size_t index) const {
    if (baud_ == 0) return 0;
    return std::max(LineCycles(EndOf(index), baud_), heldUntil_);
}

std::optional<uint64_t> Arrival::NextChange() const {
    if (Arrived()) return std::nullopt;
    return MomentOf(taken_);
}

void Arrival::AdvanceTo(uint64_t cycles) {
    while (!Arrived() && MomentOf(taken_) <= cycles) Take(MomentOf(taken_));
}

void Arrival::SkipToEnd(uint64_t cycles) {
    skipped_ = true;
    while (!Arrived()) Take(cycles);
    std::erase_if(tones_, [cycles](const Tone& tone) { return tone.start >= cycles; });
    if (!tones_.empty()) tones_.back().end = std::min(tones_.back().end, cycles);
    musicEnd_ = std::min(musicEnd_, cycles);
}

void Arrival::Take(uint64_t moment) {
    const bool last = taken_ + 1 == things_;
    ++taken_;
    if (baud_ == 0) {
        for (const MusicString& music : whole_.music) Play(music.music, moment);
        return;
    }
    if (last) return;
    if (reading_) {
        reading_->Step();
        ShowRead();
        for (; musicTaken_ < arriving_->music.size(); ++musicTaken_) Play(arriving_->music[musicTaken_].music, moment);
        return;
    }
    const int width = shown_.Width();
    const int row = static_cast<int>(cellsShown_) / width;
    const int column = static_cast<int>(cellsShown_) % width;
    shown_.At(row, column) = whole_.cells.At(row, column);
    shownChanged_.Add(row, column, column + 1);
    ++cellsShown_;
}

void Arrival::ShowRead() {
    ColoredCanvas& canvas = reading_->CanvasNow();
    const CellRect changed = canvas.TakeChanged();
    if (changed.Empty()) return;
    if (const int had = shown_.Height(); had < canvas.Grid().Height()) {
        shown_.SetHeight(canvas.Grid().Height());
        std::fill(&shown_.At(had, 0), &shown_.At(had, 0) + (shown_.Height() - had) * shown_.Width(), Blank());
    }
    for (int row = changed.top; row < changed.bottom; ++row) {
        for (int column = changed.left; column < changed.right; ++column) {
            shown_.At(row, column) = CellOfNumbers(canvas.Grid().At(row, column), colorNumbers_);
        }
    }
    shownChanged_.Add(changed.top, changed.left, changed.right);
    shownChanged_.Add(changed.bottom - 1, changed.left, changed.right);
}

void Arrival::Play(const Music& music, uint64_t moment) {
    if (skipped_) return;
    uint64_t start = std::max(moment, musicEnd_);
    for (const Note& note : music.notes) {
        if (note.hz > 0 && note.soundCycles > 0) tones_.push_back({note.hz, start, start + note.soundCycles});
        start += note.lengthCycles;
    }
    musicEnd_ = start;
    if (music.foreground && baud_ != 0) heldUntil_ = std::max(heldUntil_, musicEnd_);
}

std::size_t Arrival::BytesTaken() const {
    if (Arrived()) return file_.size();
    if (taken_ == 0) return 0;
    return EndOf(taken_ - 1);
}

display::Cell Arrival::Blank() const {
    return reading_ ? CellOfNumbers(ColoredCell{}, colorNumbers_) : display::Cell{};
}

const CellGrid& Arrival::Cells() const { return baud_ == 0 ? whole_.cells : shown_; }

int Arrival::RowsInUse() const {
    if (baud_ == 0) return whole_.cells.Height();
    if (reading_) return reading_->CanvasNow().Height();
    const auto width = static_cast<std::size_t>(shown_.Width());
    return static_cast<int>((cellsShown_ + width - 1) / width);
}

CellRect Arrival::TakeChanged() { return std::exchange(shownChanged_, {}); }

}  // namespace art
