#pragma once

#include <optional>
#include <string>

#include "display/glyph_set.h"
#include "platform/machine.h"
#include "session/ending.h"

namespace session {

// What a person is told after a run that ended because a picture could not be
// loaded: the program's own report names only the script's line, so the host tells
// which host file DOS took for the DOS name and what was wrong with it.
struct PictureNote {
    std::string dosPath;   // "C:\DEMO1.PIC", the machine's bytes
    std::string hostPath;  // empty when the drive is no directory
    std::string problem;   // "not found", "it is a directory", "it does not start with FDh"...
    // Naming another directory for the drive would help: the file or its directory
    // was not there.
    bool elsewhere = false;
    uint8_t drive = 0;  // 1 = A:

    // "C:\DEMO1.PIC is /home/me/demo1.pic: not found", the DOS path in `glyphs`, the
    // host path escaped as `glyphs`' charset can show it.
    [[nodiscard]] std::string Text(const display::GlyphSet& glyphs) const;
};

// The note for a run that ended so, on a machine whose last open DOS call is the
// picture's; none when a picture is not what ended it.
[[nodiscard]] std::optional<PictureNote> NoteOnPictures(const platform::Machine& machine, const Ending& ending);

// What a person is told after a run in mode 7, the monochrome adapter's, when the
// colour adapter's buffer at B800h holds what the pictures wrote there: that
// adapter is not there to show it, and the screen stayed blank. None otherwise.
[[nodiscard]] std::optional<std::string> NoteOnUnseenPictures(const platform::Machine& machine);

}  // namespace session
