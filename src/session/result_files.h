#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "display/glyph_set.h"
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

// A file for a result of the run. It is opened before the show runs, so that a path
// that cannot be written is told before anything has run, but what it holds changes
// only once the run has ended: a file that the show reads meanwhile, a picture say,
// is read as it was.
class OutputFile {
public:
    // Opens `path` for writing, creating it when it is missing. None, with the reason
    // told on standard error under the name of `option`, when it cannot be written.
    [[nodiscard]] static std::optional<OutputFile> Open(std::string_view option, const std::string& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the file again when opening created it and nothing was written to it.
    ~OutputFile();

    [[nodiscard]] bool SameFileAs(const OutputFile& other) const;
    [[nodiscard]] bool IsStandardOutput() const { return path_ == "-"; }
    [[nodiscard]] const std::string& Path() const { return path_; }

    // Gives the file `bytes` in place of what it held (standard output gets them where
    // it stands). The system's reason when they could not all be written, else none.
    [[nodiscard]] std::optional<std::string> Write(std::string_view bytes);

private:
    OutputFile(std::string path, int fd, dev_t device, ino_t inode, bool regular, bool created);
    void Close();

    std::string path_;
    int fd_ = -1;  // this object's own; standard output is duplicated
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool regular_ = false;
    bool created_ = false;  // opening made the file, and nothing has been written to it since
};

// The files for the results the command line asked for, opened at once. Those that
// opening created go again when the run is refused and they are never written.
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
