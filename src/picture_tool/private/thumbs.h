#pragma once

// thumbs: a contact sheet of pieces, for archive pages.

#include <filesystem>
#include <vector>

#include "picture_tool/private/batch.h"
#include "picture_tool/private/host_files.h"
#include "picture_tool/private/picture_files.h"

namespace picture_tool {

// A thumbnail's size: the adapter's 720x400 frame at a quarter across and down.
inline constexpr int kThumbScale = 4;
inline constexpr int kThumbWidth = 720 / kThumbScale;
inline constexpr int kThumbHeight = 400 / kThumbScale;
// Thumbnails in a row of the sheet, at most.
inline constexpr int kSheetColumns = 4;

// The sheet of `inputs` (pictures, pieces, folders and .zip packs, their files in
// the viewer's order) as a PNG image at `output`: each piece's first screen as the
// show shows it, a quarter of its size, with its name below in the adapter's
// glyphs, kSheetColumns to a row. A file that is no picture or art is told and left
// out. Returns the exit status: 0, kRefused when an input or a file was refused,
// kOutputFailed when the sheet could not be written.
[[nodiscard]] int MakeContactSheet(PictureDrive& drive, const std::vector<std::filesystem::path>& inputs,
                                   const std::filesystem::path& output);

}  // namespace picture_tool
