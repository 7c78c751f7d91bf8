#pragma once

// The program's command line: its subcommands and their options, defined in
// command_line.cpp, and the run of the one it names.

namespace picture_tool {

// Runs the command that the command line names; returns the exit status (see
// batch.h), after telling on standard error what went wrong.
[[nodiscard]] int RunCommandLine(int argc, char** argv);

}  // namespace picture_tool
