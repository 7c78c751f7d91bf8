#pragma once

// Picture files as the show's loader reads them and its run-time writes them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/shown_screen.h"
#include "picture_file/picture_file.h"

namespace picture_tool {

// The screen of a BIOS text mode: where its video buffer is, and how wide.
struct TextScreen {
    uint8_t mode = 3;
    uint16_t segment = 0xB800;
    int columns = display::kMaxColumns;

    [[nodiscard]] uint16_t Bytes() const { return static_cast<uint16_t>(display::kScreenRows * columns * 2); }
};

// The screen of text mode `mode`: 0 and 1 the colour adapter's 40 columns, 2 and 3
// its 80 (B800:0000), 7 the monochrome adapter's 80 (B000:0000); none for a
// graphics mode.
[[nodiscard]] std::optional<TextScreen> TextScreenOf(int mode);

// The mode whose buffer the header names: 7 for B000h (the monochrome adapter),
// else 3 (the colour adapter's 80 columns).
[[nodiscard]] uint8_t VideoModeFor(const picture_file::Header& header);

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
    // picture or ends inside its payload.
    [[nodiscard]] display::ShownScreen Load(std::span<const uint8_t> file, uint8_t mode);

    // The file that the run-time's SaveMemoryImage writes of `cells` (character and
    // attribute, row after row, as many as `screen` holds) put in its video buffer,
    // made loadable first (picture_file::MakeLoadable), with what that changed.
    struct Saved {
        std::vector<uint8_t> file;
        std::vector<std::string> notes;
    };
    [[nodiscard]] Saved Save(std::vector<uint8_t> cells, const TextScreen& screen);

private:
    std::filesystem::path directory_;
};

}  // namespace picture_tool
