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
    // mode") and what is wrong (picture_file::Reading) for a file that is no
    // picture or ends inside its payload, and with the fault for one whose payload
    // stops the machine (written over its vectors).
    [[nodiscard]] display::ShownScreen Load(std::span<const uint8_t> file, uint8_t mode);

    // The file that the run-time's SaveMemoryImage writes of `cells` (character and
    // attribute, row after row, as many as a screen of `mode` holds) put in its video buffer,
    // made loadable first (picture_file::MakeLoadable), with what that changed.
    struct Saved {
        std::vector<uint8_t> file;
        std::vector<std::string> notes;
    };
    [[nodiscard]] Saved Save(std::vector<uint8_t> cells, const platform::TextMode& mode);

private:
    std::filesystem::path directory_;
};

}  // namespace picture_tool
