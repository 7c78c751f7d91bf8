#pragma once

// Whole pieces of each format, as their editors save them: a screen or more of
// art with the codes those editors write. The end-to-end comparison draws each
// with another renderer; the unit tests read them for what they must hold.

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "art/piece.h"
#include "pieces.h"

namespace art_pieces {

// Box drawing and shades of CP437, whose ninth pixel column the adapter fills for
// C0h-DFh only.
inline constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
inline constexpr char kDoubleBar = '\xCD', kDoubleSide = '\xBA', kLightShade = '\xB0', kMediumShade = '\xB1';
inline constexpr char kDarkShade = '\xB2', kFullBlock = '\xDB', kLowerHalf = '\xDC', kLightBar = '\xC4';

// 80 columns, 25 rows, no SAUCE: a framed screen as TheDraw saves it (reset and
// clear first, CR LF after each row that does not fill the width, rows that
// fill it wrapping by themselves), with text placed by CUP, CUF, CUU, CUD, CUB
// and a saved and restored cursor, and a TAB at the start of the last row.
inline Bytes FramedScreenAnsi() {
    std::string text = Csi("0", 'm') + Csi("2", 'J');
    text += Csi("1;37;44", 'm') + kTopLeft + std::string(78, kDoubleBar) + kTopRight;
    for (int row = 1; row <= 22; ++row) {
        text += Csi("1;37;44", 'm') + kDoubleSide + Csi("0;36;44", 'm');
        if (row % 3 == 0) {
            text += std::string(row, kLightShade) + Csi("1;32;40", 'm') + std::string(4, kMediumShade) +
                    Csi("0;31;42", 'm') + std::string(3, kDarkShade) + Csi(std::to_string(78 - row - 7), 'C');
        } else {
            text += " line " + std::to_string(row) + Csi(std::to_string(78 - 6 - std::to_string(row).size()), 'C');
        }
        text += Csi("1;37;44", 'm') + kDoubleSide;
    }
    text += Csi("1;37;44", 'm') + kBottomLeft + std::string(78, kDoubleBar) + kBottomRight;
    text += Csi("5;10", 'H') + Csi("1;33;41", 'm') + "Hello" + Csi("", 's');
    text += Csi("12;30", 'H') + Csi("0;35;47", 'm') + "centre" + Csi("", 'u') + Csi("1;37;40", 'm') + "back";
    text += Csi("3", 'A') + Csi("2", 'D') + "up" + Csi("4", 'B') + Csi("5", 'C') + "down";
    text += Csi("7;60", 'f') + Csi("0;30;46", 'm') + std::string(5, kFullBlock) + kLowerHalf + kLightBar;
    text += Csi("25;1", 'H') + Csi("0", 'm') + "\tafter a tab";
    return Of(text);
}

// 80 columns, 25 rows, iCE colours in the SAUCE record: bright backgrounds
// written as blink, as PabloDraw saves them.
inline Bytes IceColorsAnsi() {
    std::string text = Csi("0", 'm');
    for (int row = 0; row < 25; ++row) {
        const int background = row % 8;
        text += Csi("0;" + std::string(row % 2 ? "5;" : "") + std::to_string(40 + background) + ";" +
                        std::to_string(30 + (row + 3) % 8),
                    'm');
        text += "row " + std::to_string(row) + " " + std::string(static_cast<std::size_t>(10 + row), kFullBlock);
        text += Csi("1", 'm') + " bold" + Csi("0;5;47", 'm') + "  bright grey  ";
        if (row < 24) text += "\r\n";
    }
    return Sauced(Of(text), AnsiRecord(80, 25, art::sauce::kIceColorsFlag));
}

// 80 columns, 40 rows, with a SAUCE record that does not ask for iCE colours:
// blink stays blink. (Its backgrounds are never black, which ansilove's BIN
// drawing shows as dark grey under blink.)
inline Bytes TallAnsi() {
    std::string text;
    for (int row = 0; row < 40; ++row) {
        text += Csi("0;" + std::to_string(30 + row % 8) + ";" + std::to_string(41 + (row / 8) % 7), 'm');
        text += "This is row " + std::to_string(row + 1) + " of forty ";
        text += Csi("5;1", 'm') + "blinking" + Csi("0", 'm') + "\r\n";
    }
    return Sauced(Of(text), AnsiRecord(80, 40));
}

// 160 columns, 25 rows, the width in the SAUCE record: each row fills it and
// wraps.
inline Bytes WideAnsi() {
    std::string text;
    for (int row = 0; row < 25; ++row) {
        for (int block = 0; block < 16; ++block) {
            text += Csi("0;" + std::to_string(30 + (block + row) % 8) + ";" + std::to_string(40 + block % 8), 'm');
            text += (std::to_string(block) + "         ").substr(0, 10);
        }
    }
    return Sauced(Of(text), AnsiRecord(160, 25));
}

// 40 columns and 10 rows, from the SAUCE record: narrower and shorter than the
// screen.
inline Bytes NarrowAnsi() {
    std::string text;
    for (int row = 0; row < 10; ++row) {
        text += Csi("1;" + std::to_string(31 + row % 7), 'm') +
                std::string(static_cast<std::size_t>(4 * row), kFullBlock);
        text += Csi("0", 'm') + " narrow\r\n";
    }
    return Sauced(Of(text), AnsiRecord(40, 10));
}

// Cells of `width` x `height`, a pattern of characters and attributes that tries
// every foreground and background, with runs for compression to find.
inline Bytes PatternCells(int width, int height, bool brightBackgrounds) {
    Bytes cells;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const bool run = column >= 40 && column < 60;
            const uint8_t character = run ? kLowerHalf : static_cast<uint8_t>(0xB0 + (row + column) % 48);
            const uint8_t background = static_cast<uint8_t>((column / 5 + row) % (brightBackgrounds ? 16 : 8));
            const uint8_t attribute = run ? static_cast<uint8_t>(0x1E + row % 2)
                                          : static_cast<uint8_t>(background << 4 | (row + column / 10) % 16);
            cells.insert(cells.end(), {character, attribute});
        }
    }
    return cells;
}

// A BIN of 160 columns and 30 rows without a SAUCE record.
inline Bytes WideBinary() { return PatternCells(160, 30, false); }

// A BIN of 80 columns and 25 rows whose SAUCE record gives the width (as half
// of it in the file type, and, as some editors do, in TInfo1 too) and iCE
// colours.
inline Bytes ScreenBinary() {
    art::Sauce sauce = AnsiRecord(80, 0, art::sauce::kIceColorsFlag);
    sauce.dataType = art::sauce::kBinaryText;
    sauce.fileType = 40;
    return Sauced(PatternCells(80, 25, true), sauce);
}

// The adapter's palette with blue and red, and cyan and brown, changed round.
inline constexpr DacPalette kSwappedDac = {{kAdapterDac[0], kAdapterDac[4], kAdapterDac[2], kAdapterDac[6],
                                            kAdapterDac[1], kAdapterDac[5], kAdapterDac[3], kAdapterDac[7],
                                            kAdapterDac[8], kAdapterDac[9], kAdapterDac[10], kAdapterDac[11],
                                            kAdapterDac[12], kAdapterDac[13], kAdapterDac[14], kAdapterDac[15]}};

// An XBin of 80x25 with a palette of its own, compressed, in non-blink mode.
inline Bytes PaletteXBin() {
    XBinParts parts(80, 25, PatternCells(80, 25, true));
    parts.palette = &kSwappedDac;
    parts.compressed = true;
    parts.nonBlink = true;
    return XBinFile(parts);
}

// An XBin of 80x30, raw cells, the default palette and font, in blink mode.
inline Bytes PlainXBin() { return XBinFile(XBinParts(80, 30, PatternCells(80, 30, false))); }

// PCBoard: @X codes for every colour but 00h and FFh (which save and restore the
// attribute), a clear screen first.
inline Bytes PcBoardScreen() {
    std::string text = "@CLS@";
    const char* digits = "0123456789ABCDEF";
    for (int row = 0; row < 25; ++row) {
        for (int block = 0; block < 8; ++block) {
            const int attribute = (row * 8 + block) % 127 + 1;
            text += std::string("@X") + digits[attribute >> 4 & 7] + digits[attribute & 15];
            text += std::string(9, static_cast<char>(0xB0 + block % 3)) + (block == 7 ? "" : "|");
        }
        if (row < 24) text += "\r\n";
    }
    return Of(text);
}

// One screen in the colour codes of a BBS format (PCBoard, Wildcat, Renegade,
// WWIV, Ctrl-A or Avatar/0): rows of shaded blocks in colours that every one of
// them can spell, WWIV's ten but its blinking one, each block after its code.
// Read, every format's screen is the same cells.
inline Bytes CodesScreen(art::Format format) {
    static constexpr uint8_t kColors[] = {0x07, 0x0B, 0x0E, 0x05, 0x1F, 0x02, 0x09, 0x01, 0x03};
    static constexpr int kWwivIndexes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9};
    const char* hex = "0123456789ABCDEF";
    const auto twoDigits = [](int value) { return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10); };
    const auto code = [&](std::size_t index) -> std::string {
        const uint8_t attribute = kColors[index];
        const int foreground = attribute & 15;
        const int background = attribute >> 4;
        // Ctrl-A's hues and backgrounds are in ANSI's order, red before blue.
        const auto ansi = [](int color) { return static_cast<char>('0' + ((color & 1) << 2 | (color & 2) | (color & 4) >> 2)); };
        switch (format) {
            case art::Format::PcBoard: return std::string("@X") + hex[background] + hex[foreground];
            case art::Format::Wildcat: return std::string("@") + hex[background] + hex[foreground] + "@";
            case art::Format::Renegade: return "|" + twoDigits(foreground) + "|" + twoDigits(16 + background);
            case art::Format::Wwiv: return std::string("\x03") + static_cast<char>('0' + kWwivIndexes[index]);
            case art::Format::CtrlA:
                return std::string("\x01N\x01") + "KBGCRMYW"[foreground & 7] + (foreground & 8 ? "\x01H" : "") +
                       "\x01" + ansi(background);
            case art::Format::Avatar: return std::string("\x16\x01") + static_cast<char>(attribute);
            default: return {};
        }
    };
    std::string text;
    for (int row = 0; row < 25; ++row) {
        for (int block = 0; block < 8; ++block) {
            text += code(static_cast<std::size_t>(row * 8 + block) % std::size(kColors));
            text += std::string(9, static_cast<char>(0xB0 + block % 3)) + (block == 7 ? "" : " ");
        }
        if (row < 24) text += "\r\n";
    }
    return Of(text);
}

// TundraDraw: colours that are the adapter's own, set by each of its three
// colour commands, rows that fill the width and wrap. (No position command:
// ansilove leaves out of its drawing a row that one moves the cursor to.)
inline Bytes TundraScreen() {
    const auto color = [](int index) {
        const auto& dac = kAdapterDac[static_cast<std::size_t>(index)];
        const auto level = [](uint8_t six) { return static_cast<uint32_t>(six << 2 | six >> 4); };
        return BigDword(level(dac[0]) << 16 | level(dac[1]) << 8 | level(dac[2]));
    };
    Bytes file = Of("\x18TUNDRA24");
    for (int row = 0; row < 25; ++row) {
        const std::string words = "undra row " + std::to_string(row) + " ";
        file = Joined({file, {6, 'T'}, color(row % 16), color((row + 5) % 16), Of(words)});
        file = Joined({file,
                       {2, static_cast<uint8_t>(kFullBlock)},
                       color((row + 9) % 16),
                       Of("fg"),
                       {4, static_cast<uint8_t>(kLightShade)},
                       color(row % 16)});
        // T, the words, the block, "fg" and the shade; the rest of the row is blanks.
        const int column = static_cast<int>(1 + words.size() + 1 + 2 + 1);
        if (row < 24) file = Joined({file, Of(std::string(static_cast<std::size_t>(80 - column), ' '))});
    }
    return file;
}

// ADF: version 1, the EGA palette of 64 entries, `font`, then 80x25 cells.
inline Bytes ArtworxScreen(const Bytes& font) {
    Bytes palette;
    for (int entry = 0; entry < 64; ++entry) {
        // Entry bits are r g b R G B: the low three the two-thirds, the high the third.
        const auto level = [&](int high, int low) {
            return static_cast<uint8_t>(42 * (entry >> high & 1) + 21 * (entry >> low & 1));
        };
        palette.insert(palette.end(), {level(2, 5), level(1, 4), level(0, 3)});
    }
    return Joined({{1}, palette, font, PatternCells(80, 25, true)});
}

// IDF: the header for 80 columns and 25 rows, runs of a repeated cell where the
// pattern has them, `font`, then the palette.
inline Bytes IceDrawScreen(const Bytes& font) {
    const Bytes cells = PatternCells(80, 25, true);
    Bytes data;
    for (std::size_t cell = 0; cell < cells.size() / 2;) {
        std::size_t run = 1;
        while (cell + run < cells.size() / 2 && cells[2 * (cell + run)] == cells[2 * cell] &&
               cells[2 * (cell + run) + 1] == cells[2 * cell + 1]) {
            ++run;
        }
        if (run >= 3) {
            data = Joined({data, {1, 0}, Word(static_cast<uint16_t>(run)), {cells[2 * cell], cells[2 * cell + 1]}});
        } else {
            run = 1;
            data.insert(data.end(), {cells[2 * cell], cells[2 * cell + 1]});
        }
        cell += run;
    }
    return Joined({Of("\x04"
                      "1.4"),
                   Word(0), Word(0), Word(79), Word(24), data, font, PaletteBytes(kAdapterDac)});
}

// Plain text, as a .NFO is: CP437 box lines and words, CR LF line ends.
inline Bytes NfoText() {
    std::string text;
    text += std::string(1, '\xDA') + std::string(40, kLightBar) + '\xBF' + "\r\n";
    for (int row = 0; row < 20; ++row) {
        text += std::string("\xB3 release note line ") + std::to_string(row) +
                std::string(20 - std::to_string(row).size(), ' ') + "\xB3\r\n";
    }
    text += std::string(1, '\xC0') + std::string(40, kLightBar) + '\xD9';
    return Of(text);
}

}  // namespace art_pieces
