#pragma once

// What each of the program's commands does with one input.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "display/font.h"
#include "display/shown_screen.h"
#include "picture_tool/private/batch.h"
#include "picture_tool/private/picture_files.h"
#include "platform/text_modes.h"

namespace picture_tool {

// make: a picture source into a picture for text mode `screen`.
void MakePicture(PictureDrive& drive, const platform::TextMode& mode, const std::filesystem::path& input,
                 const std::filesystem::path& output, const OutputFiles& files, Messages& messages);

// The file types that export writes.
enum class ExportFormat : uint8_t {
    Ansi,      // .ans: ANSI escapes, with a SAUCE record
    Binary,    // .bin: the cells as they are, with a SAUCE record
    XBin,      // .xb: the cells with the piece's palette and font
    Png,       // .png: as render draws it
    Animated,  // .apng: the blink's two phases
    Text,      // .txt: UTF-8 with the terminal's colour escapes
};

// The format of an extension (".ans", in any case), or none.
[[nodiscard]] std::optional<ExportFormat> ExportFormatFor(const std::filesystem::path& extension);
// The extension of a format's files, such as ".apng".
[[nodiscard]] const char* ExtensionOf(ExportFormat format);

// How a picture or a piece is shown.
struct ShowingOptions {
    // The mode a picture is shown in, else the one its header means; for a piece,
    // its first screen in this mode.
    std::optional<uint8_t> videoMode;
    // --font: the glyphs, else a piece's own 8x16 font, else the VGA's.
    std::optional<display::Font> font;
    // --ice: bit 7 of an attribute as the background's intensity, as the show's --ice
    // shows it, instead of blink; a piece or picture whose SAUCE record (or escapes)
    // asks for iCE colours has them without it.
    bool iceColors = false;
    // --screen: of a piece, only its first screen as the show shows it (25 rows, cut
    // to the screen's width), instead of the whole piece.
    bool screenOnly = false;
    // --baud: of a piece as an animated PNG, it arriving at this many bits a second
    // (ArrivalPng) instead of its blink; 0 for the blink.
    int baud = 0;
};

// render and export: a picture, or a piece of art whole, into a file of `format`.
void ExportFile(PictureDrive& drive, const ShowingOptions& showing, ExportFormat format,
                const std::filesystem::path& input, const std::filesystem::path& output, const OutputFiles& files,
                Messages& messages);

// The first screen of a picture or a piece of art, as the show shows it (iCE
// colours where its SAUCE record asks for them): for thumbs. Throws RefusedInput.
[[nodiscard]] display::ShownScreen FirstScreen(PictureDrive& drive, const std::filesystem::path& input,
                                               std::span<const uint8_t> file);

struct ImportOptions {
    platform::TextMode mode;
    int firstRow = 0;    // the piece's row at the top of the screen, from 0
    bool pages = false;  // every page, OUT-1.pic, OUT-2.pic and on
    std::optional<int> width;
};

// import: a piece of art into a picture, or a picture a page; its font, when it
// has one, beside it as OUT.psf.
void ImportArt(PictureDrive& drive, const ImportOptions& options, const std::filesystem::path& input,
               const std::filesystem::path& output, const OutputFiles& files, Messages& messages);

// info: what a file is, as text for standard output.
[[nodiscard]] std::string DescribeFile(PictureDrive& drive, const std::filesystem::path& input);

}  // namespace picture_tool
