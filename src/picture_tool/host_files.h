#pragma once

// The host's files that the picture tool reads and writes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// Gives `path` the bytes `bytes` whole or not at all: they go to a temporary file
// beside it, which then takes its name, so that a reader never sees half a file
// and a failed write leaves what was there. Throws OutputError.
void WriteOutputFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace picture_tool
