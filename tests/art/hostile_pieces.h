#pragma once

// Pieces of art laid out to make a reader do the most work for the fewest bytes:
// erases and clears of a tall canvas over and over, the canvas grown again after
// each clear, erases from a saved cursor, moves as far as they go. Each is a
// pattern of bytes repeated as often as the size asks; every piece of every
// pattern ends in the same far cell, so that each leaves a canvas of kWidth x
// kMaxHeight cells, as a plain piece of the same size does (PlainPiece). The
// readers' tests check the cells each leaves; the readers' benchmark times each
// against the plain piece.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "art/piece.h"
#include "art/readers.h"
#include "pieces.h"

namespace art_hostile {

// The width every piece is read at (ReadOptions::width), the widest there is.
inline constexpr int kWidth = art::kMaxWidth;

// A cell a pattern leaves written, every other one blank.
struct Written {
    int row;
    int column;
    uint8_t character;
};

struct HostilePattern {
    const char* name;
    art::Format format;
    std::string before;    // once, first
    std::string repeated;  // as often as the size asks
    std::string after;     // once, last
    std::vector<Written> cells;
};

inline std::string Csi(std::string_view parameters, char final) { return art_pieces::Csi(parameters, final); }

// CUP to the last row's first column and an x there: the cell that makes every
// piece's canvas the tallest.
inline const std::string kLastRowCell = Csi("8192;1", 'H') + "x";
inline constexpr Written kLastRowWritten = {art::kMaxHeight - 1, 0, 'x'};

// TundraDraw's command to go to (row, column), from 0.
inline std::string TundraPosition(uint32_t row, uint32_t column) {
    const art_pieces::Bytes bytes = art_pieces::Joined({{1}, art_pieces::BigDword(row), art_pieces::BigDword(column)});
    return {bytes.begin(), bytes.end()};
}

// Avatar's ^L, which clears in cyan, then light grey again.
inline const std::string kAvatarClear = "\x0C\x16\x01\x07";

inline const std::vector<HostilePattern>& HostilePatterns() {
    static const std::vector<HostilePattern> patterns = {
        {"ED 0 below the first row, over and over",
         art::Format::Ansi,
         "t" + kLastRowCell + Csi("1;2", 'H'),
         Csi("", 'J'),
         kLastRowCell,
         {{0, 0, 't'}, kLastRowWritten}},
        {"ED 1 on the last row, over and over",
         art::Format::Ansi,
         "a" + Csi("8192;1023", 'H') + "yz" + Csi("8192;1023", 'H'),
         Csi("1", 'J'),
         kLastRowCell,
         {kLastRowWritten, {art::kMaxHeight - 1, kWidth - 1, 'z'}}},
        {"ED 2, and the canvas grown again",
         art::Format::Ansi,
         "",
         kLastRowCell + Csi("2", 'J'),
         kLastRowCell,
         {kLastRowWritten}},
        {"PCBoard's @CLS@, and the canvas grown again",
         art::Format::PcBoard,
         "",
         kLastRowCell + "@CLS@",
         kLastRowCell,
         {kLastRowWritten}},
        {"Avatar's ^L, and the canvas grown again",
         art::Format::Avatar,
         "",
         kLastRowCell + kAvatarClear,
         kLastRowCell,
         {kLastRowWritten}},
        {"Ctrl-A's L, and the canvas grown again",
         art::Format::CtrlA,
         "",
         kLastRowCell + "\x01L",
         kLastRowCell,
         {kLastRowWritten}},
        {"Avatar's ^Y across the widest rows, and ^L",
         art::Format::Avatar,
         "",
         "\x19z\xFF\x19z\xFF\x19z\xFF\x19z\xFF" + kAvatarClear,
         kLastRowCell,
         {kLastRowWritten}},
        {"ED 1 at a cursor saved on the last row",
         art::Format::Ansi,
         Csi("8192;6", 'H') + "x" + Csi("8192;1", 'H') + Csi("", 's'),
         "b" + Csi("", 'u') + Csi("1", 'J'),
         kLastRowCell,
         {kLastRowWritten, {art::kMaxHeight - 1, 5, 'x'}}},
        {"cells on the first and the last row, erased from the top",
         art::Format::Ansi,
         "",
         Csi("", 'H') + "a" + Csi("8192;1", 'H') + "b" + Csi("", 'H') + Csi("", 'J'),
         kLastRowCell,
         {kLastRowWritten}},
        {"EL 0 and EL 1 across the widest row",
         art::Format::Ansi,
         "",
         Csi("", 'H') + "a" + Csi("1;1024", 'H') + "z" + Csi("1;2", 'H') + Csi("", 'K') + Csi("2;1024", 'H') + "w" +
             Csi("2;1023", 'H') + Csi("1", 'K'),
         kLastRowCell,
         {{0, 0, 'a'}, {1, kWidth - 1, 'w'}, kLastRowWritten}},
        {"moves as far as they go",
         art::Format::Ansi,
         "",
         Csi("9999", 'B') + Csi("9999", 'C') + Csi("99999999999999999999", 'A') + Csi("9999", 'D'),
         "m" + kLastRowCell,
         {{0, 0, 'm'}, kLastRowWritten}},
        {"TundraDraw's moves between the first and the last row",
         art::Format::Tundra,
         "\x18TUNDRA24",
         TundraPosition(art::kMaxHeight - 1, kWidth - 1) + "z" + TundraPosition(0, 0) + "a",
         TundraPosition(art::kMaxHeight - 1, 0) + "x",
         {{0, 0, 'a'}, {art::kMaxHeight - 1, kWidth - 1, 'z'}, kLastRowWritten}},
    };
    return patterns;
}

inline art_pieces::Bytes HostilePiece(const HostilePattern& pattern, std::size_t repeats) {
    std::string piece = pattern.before;
    for (std::size_t repeat = 0; repeat < repeats; ++repeat) piece += pattern.repeated;
    piece += pattern.after;
    return {piece.begin(), piece.end()};
}

// The pattern repeated as often as fits in `bytes`.
inline art_pieces::Bytes HostilePieceOfSize(const HostilePattern& pattern, std::size_t bytes) {
    const std::size_t once = pattern.before.size() + pattern.after.size();
    return HostilePiece(pattern, bytes > once ? (bytes - once) / pattern.repeated.size() : 0);
}

// `bytes` bytes of the format (ANSI, PCBoard, text or TundraDraw) that only write
// characters, row after row, then the cell on the last row that every hostile
// piece ends in.
inline art_pieces::Bytes PlainPiece(art::Format format, std::size_t bytes) {
    const bool tundra = format == art::Format::Tundra;
    std::string piece = tundra ? "\x18TUNDRA24" : "";
    const std::string last = tundra ? TundraPosition(art::kMaxHeight - 1, 0) + "x" : kLastRowCell;
    constexpr std::string_view kText = "plain text, ";
    while (piece.size() + last.size() < bytes) {
        piece += kText[piece.size() % kText.size()];
    }
    piece += last;
    return {piece.begin(), piece.end()};
}

inline art::ReadOptions WidestReading() {
    art::ReadOptions options;
    options.width = kWidth;
    return options;
}

}  // namespace art_hostile
