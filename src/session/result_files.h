#pragma once

#include <optional>
#include <string>

#include "display/glyph_set.h"
#include "session/output_file.h"
#include "session/report.h"
#include "session/results.h"

namespace session {

// Makes sure that standard input, output and error are open, on /dev/null where one
// was closed, so that no file the program opens takes their place and gets what was
// meant for them.
void HoldStandardDescriptors();

// A write to a reader that went away, or past the size a file may grow to, fails and
// is told and given its exit status like any other, rather than killing the process
// with the results unwritten: SIGPIPE and SIGXFSZ are ignored.
void IgnoreSignalsOfFailedWrites();

// Where the results of a run go: a path each, or "-" for standard output.
struct ResultPaths {
    std::optional<std::string> report;
    std::optional<std::string> sound;  // --wav
    std::optional<std::string> screenshot;
};

// The files for the results the command line asked for, opened before the show
// runs, so that a path that cannot be written is told before anything has run; what
// they hold changes only once the run has ended (OutputFile), so that a file the
// show reads meanwhile, a picture say, is read as it was, and a run refused leaves
// them as they were.
class ResultFiles {
public:
    // None, after telling why on standard error: a file cannot be written, or one file
    // is named for two results, which would mix them.
    [[nodiscard]] static std::optional<ResultFiles> Open(const ResultPaths& paths);

    [[nodiscard]] bool TakeStandardOutput() const;

    // Writes each result where it was asked, and the last screen as `screen` writes
    // it to standard output unless a result goes there. False after telling on
    // standard error which could not be written and why.
    [[nodiscard]] bool Write(const RunResults& results, const std::optional<ScreenWriting>& screen);

private:
    std::optional<OutputFile> report_;
    std::optional<OutputFile> sound_;
    std::optional<OutputFile> screenshot_;
};

// The end of a run of the program: the results written where they were asked and
// `screen` as ResultFiles::Write has it, what went wrong told on standard error (a
// platform fault, a picture that ended the run), and the status to exit with: the
// run's, or 74 when a result could not be written.
[[nodiscard]] int FinishRun(ResultFiles& files, const RunResults& results, const std::optional<ScreenWriting>& screen);

}  // namespace session
