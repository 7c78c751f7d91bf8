#include "art/readers.h"

#include <string>

#include "art/formats.h"

namespace art {

Piece ReadPiece(std::span<const uint8_t> file, Format format, const ReadOptions& options) {
    const FormatRow& row = RowOf(format);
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
    int width = 0;
    if (row.defaultWidth) {
        const std::optional<int> sauceWidth = split.sauce ? split.sauce->Width() : std::nullopt;
        width = options.width.value_or(sauceWidth.value_or(*row.defaultWidth));
    } else if (options.width) {
        piece.notes.push_back(std::string("the width is the ") + row.name + " file's own");
    }
    piece.sauce = std::move(split.sauce);
    row.read(split.content, width, options, piece);
    if (options.iceColors) piece.iceColors = *options.iceColors;
    return piece;
}

Piece ReadPieceNamed(std::string_view fileName, std::span<const uint8_t> file, const ReadOptions& options) {
    const Recognised recognised = Recognise(fileName, file);
    if (recognised.kind == Recognised::Kind::Picture) throw ArtError("it is a picture of the show, no piece of art");
    return ReadPiece(file, recognised.format, options);
}

}  // namespace art
