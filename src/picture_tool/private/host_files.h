#pragma once

// The host's files that the picture tool reads and writes.

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "art/piece.h"

namespace picture_tool {

// Input that the tool refuses; the message says what is wrong with it, to follow
// the file's name.
class RefusedInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An output that could not be written: which, and why, in words to follow its name.
class OutputError : public std::runtime_error {
public:
    OutputError(std::filesystem::path path, const std::string& what)
        : std::runtime_error(what), path_(std::move(path)) {}

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The bytes of the file at `path`, as platform::ReadWholeFile reads it. Throws
// RefusedInput with its message for one that it cannot read.
[[nodiscard]] std::vector<uint8_t> ReadInputFile(const std::filesystem::path& path);

// Gives `path` the bytes `bytes` whole or not at all, as session::OutputFile writes
// every result: a reader never sees half a file, a failed write leaves what was
// there, and a FIFO that no program reads is refused. Throws OutputError.
void WriteOutputFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The name by which an output goes to standard output.
inline constexpr const char* kStandardOutput = "-";

// Where a command's outputs go: files, which never replace one of its inputs, or
// standard output.
class OutputFiles {
public:
    // Notes which files `inputs` are (by device and inode, so that another name of
    // one is known too).
    explicit OutputFiles(std::span<const std::filesystem::path> inputs);

    // WriteOutputFile, which takes kStandardOutput for standard output. Throws
    // RefusedInput for a path that is one of the inputs, and OutputError.
    void Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) const;

private:
    std::set<std::pair<uint64_t, uint64_t>> inputs_;
};

}  // namespace picture_tool
