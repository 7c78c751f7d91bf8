#pragma once

#include <string>
#include <utility>
#include <vector>

#include "art/editor_pieces.h"
#include "art/pieces.h"

namespace viewer_pieces {

using art_pieces::Bytes;

// An ANSI piece of `rows` rows, each "row N" (from 1) in a colour of its own, and
// a SAUCE record titled `title`.
inline Bytes RowsAnsi(int rows, const std::string& title) {
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        text += art_pieces::Csi(std::to_string(31 + row % 7), 'm') + "row " + std::to_string(row) + "\r\n";
    }
    art::Sauce sauce = art_pieces::AnsiRecord(80, static_cast<uint16_t>(rows));
    sauce.title = title;
    sauce.author = "Someone";
    sauce.group = "Group";
    return art_pieces::Sauced(art_pieces::Of(text), sauce);
}

// The pack the viewer's tests go through: a piece 70 rows tall, one 160 columns
// wide, one with iCE colours in its SAUCE record, and the pack's description.
inline std::vector<std::pair<std::string, Bytes>> ThreePieces() {
    return {
        {"FILE_ID.DIZ", art_pieces::Of("A pack of three\r\nfor the tests")},
        {"a-tall.ans", RowsAnsi(70, "Tall")},
        {"b-wide.bin", art_pieces::WideBinary()},
        {"c-ice.ans", art_pieces::IceColorsAnsi()},
    };
}

}  // namespace viewer_pieces
