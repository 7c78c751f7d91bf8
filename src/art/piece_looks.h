#pragma once


#include "art/piece.h"
#include "display/cell_image.h"
#include "display/font.h"
#include "platform/attribute_controller.h"

namespace art {

// What bit 7 of the piece's attributes does: the background's intensity for a
// piece with iCE colours (its SAUCE flag, ESC[?33h, or bright backgrounds it asks
// for), else blink.
[[nodiscard]] platform::AttributeBit7 Bit7Of(const Piece& piece);

// How the piece asks to be drawn whole, in `font`: its iCE colours, its palette,
// cells of 8 dots where it carries a font of its own or its SAUCE record's letter
// spacing says 8 (9, the VGA's, where it says 9 or nothing), and the legacy
// monitor's tall pixels where the record's aspect says so.
[[nodiscard]] display::CellDrawing DrawingOf(const Piece& piece, const display::Font& font);

}  // namespace art
