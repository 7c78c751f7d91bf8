#pragma once

// Picture files as the show's loader reads them and its run-time writes them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/shown_screen.h"
#include "platform/text_modes.h"

namespace picture_tool {

// What a picture file's header says: where its payload goes, and how long it is.
struct PictureHeader {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint32_t length = 0;  // the header's word, 0 standing for 65,536
};

// The header of `file`, or none when it does not begin with the marker FDh and the
// three words.
[[nodiscard]] std::optional<PictureHeader> ReadHeader(std::span<const uint8_t> file);

// The run-time reads a file in records of 128 bytes and takes one that begins with
// 1Ah for the end of the file, so the show cannot load a picture with 1Ah there.
// Those bytes are always attributes (the header is 7 bytes), and an attribute 1Ah
// (bright green on blue) becomes one that looks the same where the cell's character
// shows only its background (a blank: 00h, 20h, FFh) or only its foreground (the
// full block DBh), else 1Bh (bright cyan on blue). Returns a note for each cell
// changed, naming its row and column (from 1).
[[nodiscard]] std::vector<std::string> MakeLoadable(std::vector<uint8_t>& cells, int columns);

// A drive C: of the tool's own, a private directory that lasts as long as the
// object, through which pictures are loaded and saved by the run-time's own
// memory-image services, whatever the host file's name.
class PictureDrive {
public:
    // Throws OutputError when no temporary directory can be made.
    PictureDrive();
    ~PictureDrive();
    PictureDrive(const PictureDrive&) = delete;
    PictureDrive& operator=(const PictureDrive&) = delete;

    // The screen that the show's loader leaves when it loads `file` over a cleared
    // screen of video mode `mode` (0-3 or 7), as the adapter shows it, without the
    // cursor. Throws RefusedInput with the run-time's message (such as "Bad file
    // mode") for a file that is no picture or ends inside its payload, and with the
    // fault for one whose payload stops the machine (written over its vectors).
    [[nodiscard]] display::ShownScreen Load(std::span<const uint8_t> file, uint8_t mode);

    // The file that the run-time's SaveMemoryImage writes of `cells` (character and
    // attribute, row after row, as many as a screen of `mode` holds) put in its video buffer,
    // made loadable first (see MakeLoadable), with what that changed.
    struct Saved {
        std::vector<uint8_t> file;
        std::vector<std::string> notes;
    };
    [[nodiscard]] Saved Save(std::vector<uint8_t> cells, const platform::TextMode& mode);

private:
    std::filesystem::path directory_;
};

}  // namespace picture_tool
