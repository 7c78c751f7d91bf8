#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "art/piece.h"
#include "art/readers.h"
#include "art/writers.h"

namespace art {

// One format of the art world that this library knows: how a file of it is
// recognised, read and (for some) written. Adding a format is adding a row to the
// table (FormatTable); every caller recognises files through Recognise.
struct FormatRow {
    // The SAUCE record's data type that names the format (0, SAUCE's "none": no
    // record does), and the file types of it that do; none listed: any.
    struct SauceTypes {
        uint8_t dataType = 0;
        std::span<const uint8_t> fileTypes;
    };
    // How a file of no extension of the format's shows it.
    struct Sniff {
        // The bytes that begin every file of the format, which make a file of it
        // whatever its record says; empty when it has none.
        std::string_view signature;
        // Whether a file's content (its SAUCE record cut off) shows the format,
        // for a file that no signature or record shows; none when nothing in the
        // content can.
        bool (*contentShows)(std::span<const uint8_t> content) = nullptr;
    };
    // Fills in `piece` (which holds the SAUCE record and what it says) from the
    // file's content, wrapped at `width` where the format wraps.
    using Reader = void (*)(std::span<const uint8_t> content, int width, const ReadOptions& options, Piece& piece);
    // The file of the format made of a piece.
    using Writer = WrittenFile (*)(const Piece& piece);

    Format format;
    const char* name;  // the usual name, such as "ANSI" or "XBin"
    // The extensions (lower case, without the period) that make a file of this
    // format whatever it holds.
    std::span<const std::string_view> extensions;
    SauceTypes sauce;
    // Where the format wraps when neither the caller nor the SAUCE record says: none
    // for a format with a width of its own, which it keeps.
    std::optional<int> defaultWidth;
    Sniff sniff;
    Reader read = nullptr;
    Writer write = nullptr;  // none for a format only read
};

// The rows, one a format, in the order of Format.
[[nodiscard]] std::span<const FormatRow> FormatTable();
[[nodiscard]] const FormatRow& RowOf(Format format);
// The format's usual name, such as "ANSI" or "XBin".
[[nodiscard]] const char* FormatName(Format format);
// Whether the format is text read a character or a code at a time (ANSI, PCBoard,
// plain text and the other BBS codes), which a piece arriving shows as it is read;
// the others lay their cells out in a form of their own.
[[nodiscard]] bool IsStreamFormat(Format format);

// The format that a file name's extension (in any case) stands for, or none.
[[nodiscard]] std::optional<Format> FormatForName(std::string_view fileName);

// Whether a file's name ends in .pic (in any case), the extension of the show's own
// picture files, which makes it a picture whatever it holds.
[[nodiscard]] bool IsPictureName(std::string_view fileName);

// What a file given as a picture or a piece of art is.
struct Recognised {
    enum class Kind : uint8_t {
        Picture,  // the show's own picture file, to be loaded as it is
        Art,      // a piece of `format`
    };
    Kind kind = Kind::Art;
    Format format = Format::Ansi;
};

// What the file `fileName` of `bytes` is, decided in this order: its name's ending
// in .pic makes it a picture; an extension of a format, that format; a first byte
// FDh, a picture; a format's signature, that format; its SAUCE record's data and
// file type, the format they name; its content, the first format whose content it
// shows (ANSI escapes, the colour codes of PCBoard and the BBS world's other
// formats, in a file without a NUL byte).
// Throws ArtError, with the one message every caller gives, for an empty file and
// for one that nothing shows to be a picture or art: plain text without a name or
// record that says so is none.
[[nodiscard]] Recognised Recognise(std::string_view fileName, std::span<const uint8_t> bytes);

}  // namespace art
