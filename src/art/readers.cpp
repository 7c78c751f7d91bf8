#include "art/readers.h"

#include <string>

#include "art/formats.h"
#include "art/private/format_readers.h"

namespace art {

namespace readers {

PieceStart StartPiece(std::span<const uint8_t> file, Format format, const ReadOptions& options) {
    const FormatRow& row = RowOf(format);
    SauceSplit split = SplitSauce(file);
    PieceStart start;
    Piece& piece = start.piece;
    piece.format = format;
    piece.notes = std::move(split.notes);
    if (split.sauce) {
        const bool describesText = split.sauce->dataType == sauce::kCharacter ||
                                   split.sauce->dataType == sauce::kBinaryText;
        piece.iceColors = describesText && split.sauce->IceColors();
        piece.fontName = split.sauce->fontName;
    }
    if (row.defaultWidth) {
        const std::optional<int> sauceWidth = split.sauce ? split.sauce->Width() : std::nullopt;
        start.width = options.width.value_or(sauceWidth.value_or(*row.defaultWidth));
    } else if (options.width) {
        piece.notes.push_back(std::string("the width is the ") + row.name + " file's own");
    }
    piece.sauce = std::move(split.sauce);
    start.content = split.content;
    return start;
}

void EndPiece(const ReadOptions& options, Piece& piece) {
    if (options.iceColors) piece.iceColors = *options.iceColors;
}

}  // namespace readers

Piece ReadPiece(std::span<const uint8_t> file, Format format, const ReadOptions& options) {
    readers::PieceStart start = readers::StartPiece(file, format, options);
    RowOf(format).read(start.content, start.width, options, start.piece);
    readers::EndPiece(options, start.piece);
    return std::move(start.piece);
}

Format ArtFormatOf(std::string_view fileName, std::span<const uint8_t> file) {
    const Recognised recognised = Recognise(fileName, file);
    if (recognised.kind == Recognised::Kind::Picture) throw ArtError("it is a picture of the show, no piece of art");
    return recognised.format;
}

Piece ReadPieceNamed(std::string_view fileName, std::span<const uint8_t> file, const ReadOptions& options) {
    return ReadPiece(file, ArtFormatOf(fileName, file), options);
}

}  // namespace art
