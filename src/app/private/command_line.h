#pragma once

// The program's command line: every option it takes, defined in command_line.cpp.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/frame_scaler.h"
#include "platform/keystroke.h"
#include "session/result_files.h"
#include "session/show.h"

namespace app {

// Where the speaker's tones go.
enum class Sound {
    Speaker,  // the speaker's own sound through the audio device
    Bell,     // the terminal's bell when a tone starts
    Off,
};

// Which front end the run is shown on, as the command line chose it.
enum class FrontEndChoice {
    ForThePerson,  // the terminal, when standard input and output are one
    Headless,      // --headless, or --keys
    Window,        // --window
};

// What the command line asked for, checked and in the types the run takes.
struct Options {
    // The machine (drives, video mode, memory, printers, --ice) and --typeahead.
    session::ShowOptions show;
    std::optional<std::vector<platform::KeyStroke>> keys;  // --keys
    FrontEndChoice frontEnd = FrontEndChoice::ForThePerson;
    display::FrameShape shape = display::FrameShape::Monitor;  // --square-pixels
    int scale = 1;
    std::optional<Sound> sound;  // none: the front end's own default
    session::ResultPaths results;
    display::Font font = display::kVgaFont;  // --font, read as the command line is
    // What the files given made the run change or do without (the show's pictures
    // made of pieces, the glyphs a --font lacks), a line each, to be told on
    // standard error before the show starts.
    std::vector<std::string> notes;
};

// The parsed options, or the exit status when the program ends at the command line:
// after --help or --version (0), or for a usage error, which has been reported.
struct CommandLine {
    std::optional<Options> options;
    int exitStatus = 0;
};

// `installedPictures` is where the pictures installed with the program are, for drive
// C: without --dir and for the help's note on it.
[[nodiscard]] CommandLine ParseCommandLine(int argc, char** argv,
                                           const std::optional<std::filesystem::path>& installedPictures);

}  // namespace app
