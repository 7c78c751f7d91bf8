#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace session {

// A file that a result goes to, whole or not at all, for every writer of the
// program and the picture tool. A regular file, or a name not there yet, is written
// to a temporary file beside it that takes its name only once it is whole: a write
// that fails (a full disk, the size a file may grow to) leaves what was there as it
// was and removes the temporary file, and a replaced file keeps its permissions.
// Anything else (standard output as "-", a terminal, a pipe, /dev/null) is written
// where it stands; a FIFO that no program reads is refused rather than waited for.
class OutputFile {
public:
    // What becomes of a file that is there already under the name: replaced, or
    // kept, the new one then not written (Commit is false, NameTaken true).
    enum class Existing { Replace, Keep };

    // Opens `path` for writing. A path that cannot be written is told by Failure.
    [[nodiscard]] static OutputFile Open(const std::string& path, Existing existing = Existing::Replace);

    OutputFile(OutputFile&&) noexcept;
    OutputFile& operator=(OutputFile&&) noexcept;
    // Removes the temporary file unless it has taken the name.
    ~OutputFile();

    // Why the file cannot be, or could not be, written, in words to follow its name:
    // "its directory does not exist", "No space left on device"...; none while all
    // is well.
    [[nodiscard]] const std::optional<std::string>& Failure() const;
    // The file was there already, and Existing::Keep kept it.
    [[nodiscard]] bool NameTaken() const;

    // The same file as `other`'s: one that is there already, or one name not there yet.
    [[nodiscard]] bool SameFileAs(const OutputFile& other) const;
    [[nodiscard]] bool IsStandardOutput() const { return Path() == "-"; }
    [[nodiscard]] const std::string& Path() const;

    // Where the bytes go, as they are made. A write that fails shows in Failure and
    // puts the stream in a failed state; what follows it goes nowhere.
    [[nodiscard]] std::ostream& Stream();

    // Ends the writing: everything written goes out, and the temporary file takes
    // the name. False, with Failure saying why, when any of it failed.
    [[nodiscard]] bool Commit();

private:
    // Held apart, so that the stream keeps its buffer however the file is moved.
    struct State;
    explicit OutputFile(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace session
