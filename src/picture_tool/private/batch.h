#pragma once

// A command's inputs, one or many, each converted into an output of its own, with a
// progress line on a terminal and each input's trouble told without stopping the
// others.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "picture_tool/private/host_files.h"

namespace picture_tool {

// The exit statuses of the program.
inline constexpr int kRefused = 2;         // the command line was wrong, or an input was refused
inline constexpr int kOutputFailed = 74;   // an output could not be written
inline constexpr int kInternalError = 70;  // a fault of the program

// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE (standard output's reader gone)
// stop the command where it is, at the next StopIfSignalled: between two inputs,
// between two outputs of one, and while a piece is read. No output is cut short
// by it, and the unwinding removes what the command had made for its own use.
void StopOnSignals();

// A stop by signal `Signal()`, which makes the exit status 128 plus its number.
class Stopped : public std::exception {
public:
    explicit Stopped(int signal) : signal_(signal) {}
    [[nodiscard]] int Signal() const { return signal_; }
    [[nodiscard]] int ExitStatus() const { return 128 + signal_; }
    // Whether a person is to be told of it: not when standard output's reader has
    // gone (SIGPIPE), as at the end of `info *.ans | head -1`.
    [[nodiscard]] bool ToBeTold() const;
    // "stopped by signal N".
    [[nodiscard]] std::string Text() const { return "stopped by signal " + std::to_string(signal_); }
    [[nodiscard]] const char* what() const noexcept override { return "stopped by a signal"; }

private:
    int signal_;
};

// Throws Stopped when one of the signals of StopOnSignals has come.
void StopIfSignalled();

// A command line that cannot be carried out; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's name, which begins each of its messages.
inline constexpr std::string_view kProgram = "slideshow-picture";

// Standard error as the program talks on it: messages, and the progress line,
// which a message first clears. The names in both are escaped (MessageLine).
class Messages {
public:
    // `progress`: whether the progress line is drawn (standard error a terminal).
    explicit Messages(bool progress) : progress_(progress) {}
    ~Messages() { ClearProgress(); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    // "slideshow-picture: SUBJECT: TEXT" on a line of its own.
    void Say(const std::filesystem::path& subject, const std::string& text);
    // The progress line: "[DONE/TOTAL] NAME", redrawn in place.
    void Progress(std::size_t done, std::size_t total, const std::filesystem::path& name);

private:
    void ClearProgress();

    bool progress_;
    bool lineShown_ = false;
};

// Where a command's outputs go: `-o OUT` names the one output of one input, `-o -`
// standard output, and `-o DIR/` (or a directory that exists) a folder that takes
// one output an input, named by the input's stem and the command's extension, or
// by its whole name and the extension where two inputs share a stem (A.ANS and
// A.PCB make A.ANS.pic and A.PCB.pic).
class Batch {
public:
    // Throws UsageError for several inputs with an output that is no folder, or for
    // none at all.
    Batch(std::vector<std::filesystem::path> inputs, const std::string& output);

    [[nodiscard]] bool IntoFolder() const { return intoFolder_; }
    [[nodiscard]] bool ToStandardOutput() const { return output_ == kStandardOutput; }
    [[nodiscard]] const std::filesystem::path& Output() const { return output_; }

    // What an input becomes: `messages` takes its notes, `output` is where it goes,
    // written through `files`.
    using Convert = std::function<void(const std::filesystem::path& input, const std::filesystem::path& output,
                                       const OutputFiles& files, Messages& messages)>;

    // Converts each input into its output, the outputs in a folder taking
    // `extension` (".png"). An input refused (RefusedInput), an output not written
    // (OutputError) or a fault of the program met on one input is told and the rest
    // go on. Returns the exit status: 0, kRefused, kInternalError or kOutputFailed,
    // the highest met, or 128 + N when signal N stopped it (Stopped).
    [[nodiscard]] int Run(const std::string& extension, const Convert& convert) const;

private:
    // The output of input `index` in the folder.
    [[nodiscard]] std::filesystem::path InFolder(std::size_t index, const std::string& extension) const;

    std::vector<std::filesystem::path> inputs_;
    std::filesystem::path output_;
    bool intoFolder_ = false;
    // Stems (in small letters) that more than one input has.
    std::set<std::string> sharedStems_;
};

// `path` with "-N" after its stem: OUT.pic, 2 becomes OUT-2.pic.
[[nodiscard]] std::filesystem::path NumberedPath(const std::filesystem::path& path, int number);

}  // namespace picture_tool
