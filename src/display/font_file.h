#pragma once

#include <filesystem>

#include "display/font.h"
#include "display/psf_font.h"

namespace display {

// The font in the PSF file at `path`, plain or gzip-compressed as Debian installs
// its console fonts, the VGA's own glyphs for those it lacks (see ParsePsf). Throws
// FontError, its message to follow the file's name, for a file that cannot be read,
// compressed data that is damaged or cut short, or a file that is no such font.
[[nodiscard]] PsfFont ReadFontFile(const std::filesystem::path& path);

}  // namespace display
