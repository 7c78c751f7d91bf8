// slideshow-picture: makes, draws, converts and describes the show's pictures.

#include <csignal>

#include "picture_tool/private/command_line.h"

int main(int argc, char** argv) {
    // A write past the size a file may grow to fails and is told like any other, its
    // temporary file removed, rather than killing the tool with that file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    return picture_tool::RunCommandLine(argc, argv);
}
