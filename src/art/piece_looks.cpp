#include "art/piece_looks.h"


namespace art {

platform::AttributeBit7 Bit7Of(const Piece& piece) {
    return piece.iceColors ? platform::AttributeBit7::BackgroundIntensity : platform::AttributeBit7::Blink;
}

display::CellDrawing DrawingOf(const Piece& piece, const display::Font& font) {
    display::CellDrawing drawing;
    drawing.bit7 = Bit7Of(piece);
    drawing.font = &font;
    if (piece.palette) {
        for (std::size_t index = 0; index < drawing.colors.size(); ++index) {
            drawing.colors[index] = display::RgbOf((*piece.palette)[index]);
        }
    }
    // A font of the piece's own is drawn for cells of its 8 dots, with no ninth
    // column between them.
    if (piece.font) drawing.cellWidth = 8;
    // The flags mean letter spacing and aspect for text and binary text alone.
    if (piece.sauce && (piece.sauce->dataType == sauce::kCharacter || piece.sauce->dataType == sauce::kBinaryText)) {
        switch (piece.sauce->Spacing()) {
            case Sauce::LetterSpacing::EightPixels: drawing.cellWidth = 8; break;
            case Sauce::LetterSpacing::NinePixels: drawing.cellWidth = display::kCellWidth; break;
            default: break;
        }
        drawing.legacyAspect = piece.sauce->Aspect() == Sauce::AspectRatio::LegacyDevice;
    }
    return drawing;
}

}  // namespace art
