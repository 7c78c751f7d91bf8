#include "art/readers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "art/private/bytes.h"
#include "art/private/format_readers.h"
#include "art/private/sgr.h"

namespace art {
namespace {

struct Extension {
    std::string_view name;
    Format format;
};

constexpr std::array<Extension, 13> kExtensions = {{
    {"ans", Format::Ansi},
    {"ice", Format::Ansi},
    {"pcb", Format::PcBoard},
    {"bin", Format::Binary},
    {"xb", Format::XBin},
    {"xbin", Format::XBin},
    {"adf", Format::Artworx},
    {"idf", Format::IceDraw},
    {"tnd", Format::Tundra},
    {"txt", Format::Text},
    {"asc", Format::Text},
    {"nfo", Format::Text},
    {"diz", Format::Text},
}};

constexpr int kDefaultWidth = 80;
constexpr int kBinaryDefaultWidth = 160;

// The format that a SAUCE record's data and file type name.
std::optional<Format> FormatOfSauce(const Sauce& sauce) {
    switch (sauce.dataType) {
        case sauce::kCharacter:
            switch (sauce.fileType) {
                case sauce::kAscii: return Format::Text;
                case sauce::kAnsi:
                case sauce::kAnsimation: return Format::Ansi;
                case sauce::kPcBoard: return Format::PcBoard;
                case sauce::kTundra: return Format::Tundra;
                default: return std::nullopt;
            }
        case sauce::kBinaryText: return Format::Binary;
        case sauce::kXBin: return Format::XBin;
        default: return std::nullopt;
    }
}

bool HasPcBoardCode(std::span<const uint8_t> text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (readers::IsPcBoardColorCode(text, at)) return true;
    }
    return false;
}

bool HasControlSequence(std::span<const uint8_t> text) {
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == kEscape && text[at + 1] == '[') return true;
    }
    return false;
}

}  // namespace

std::optional<Format> FormatForName(std::string_view fileName) {
    const std::size_t period = fileName.find_last_of('.');
    if (period == std::string_view::npos || fileName.find_first_of("/\\", period) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string extension(fileName.substr(period + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char letter) { return static_cast<char>(std::tolower(static_cast<unsigned char>(letter))); });
    for (const Extension& known : kExtensions) {
        if (known.name == extension) return known.format;
    }
    return std::nullopt;
}

Format DetectFormat(std::string_view fileName, std::span<const uint8_t> file) {
    if (const std::optional<Format> named = FormatForName(fileName)) return *named;
    if (StartsWith(file, readers::kXBinId)) return Format::XBin;
    if (StartsWith(file, readers::kTundraId)) return Format::Tundra;
    if (StartsWith(file, readers::kIceDrawId)) return Format::IceDraw;
    std::span<const uint8_t> content = file;
    try {
        const SauceSplit split = SplitSauce(file);
        if (split.sauce) {
            if (const std::optional<Format> described = FormatOfSauce(*split.sauce)) return *described;
        }
        content = split.content;
    } catch (const ArtError&) {
        // A broken record says nothing; the reader will tell what is wrong with it.
    }
    if (HasControlSequence(content)) return Format::Ansi;
    if (HasPcBoardCode(content)) return Format::PcBoard;
    return Format::Text;
}

Piece ReadPiece(std::span<const uint8_t> file, Format format, const ReadOptions& options) {
    SauceSplit split = SplitSauce(file);
    Piece piece;
    piece.format = format;
    piece.notes = std::move(split.notes);
    if (split.sauce) {
        const bool describesText = split.sauce->dataType == sauce::kCharacter ||
                                   split.sauce->dataType == sauce::kBinaryText;
        piece.iceColors = describesText && split.sauce->IceColors();
        piece.fontName = split.sauce->fontName;
    }
    const std::optional<int> sauceWidth = split.sauce ? split.sauce->Width() : std::nullopt;
    const auto width = [&](int fallback) { return options.width.value_or(sauceWidth.value_or(fallback)); };
    if (options.width && (format == Format::XBin || format == Format::Artworx || format == Format::IceDraw)) {
        piece.notes.push_back(std::string("the width is the ") + FormatName(format) + " file's own");
    }
    piece.sauce = std::move(split.sauce);
    switch (format) {
        case Format::Ansi:
        case Format::PcBoard:
        case Format::Text: readers::ReadStream(split.content, format, width(kDefaultWidth), options, piece); break;
        case Format::Binary: readers::ReadBinary(split.content, width(kBinaryDefaultWidth), piece); break;
        case Format::XBin: readers::ReadXBin(split.content, piece); break;
        case Format::Artworx: readers::ReadArtworx(split.content, piece); break;
        case Format::IceDraw: readers::ReadIceDraw(split.content, piece); break;
        case Format::Tundra: readers::ReadTundra(split.content, width(kDefaultWidth), piece); break;
    }
    if (options.iceColors) piece.iceColors = *options.iceColors;
    return piece;
}

Piece ReadPieceNamed(std::string_view fileName, std::span<const uint8_t> file, const ReadOptions& options) {
    return ReadPiece(file, DetectFormat(fileName, file), options);
}

}  // namespace art
