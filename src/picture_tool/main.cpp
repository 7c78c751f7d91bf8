// slideshow-picture: makes, draws, converts and describes the show's pictures.

#include "picture_tool/private/command_line.h"

int main(int argc, char** argv) { return picture_tool::RunCommandLine(argc, argv); }
