#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace platform {

// The most of a host file that is read: no picture, piece of art or font comes
// near it, and a larger file is refused rather than read into memory.
inline constexpr std::size_t kMostFileBytes = std::size_t{64} << 20;

// A host file that a person named and that cannot be read whole. The message says
// why in words for that person, to follow the file's name: "no such file", "it is a
// directory"...
class UnreadableFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the file at `path`, read whole: a regular file, or a pipe (a FIFO,
// or the /dev/fd path of a shell's process substitution) read to its end. A FIFO
// that no program writes to reads as empty at once, and never blocks. Throws
// UnreadableFile for a file that is missing, unreadable, a directory, a device or
// a socket, or larger than kMostFileBytes.
[[nodiscard]] std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);

}  // namespace platform
