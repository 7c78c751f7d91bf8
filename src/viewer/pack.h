#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace viewer {

// A file of a pack that cannot be read, or an input that gives no pieces: it is
// missing, unreadable, or a .zip that cannot be opened. The message says why, in
// words to follow the name.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One file of a pack: its name as a person knows it ("pack.zip/FILE_ID.DIZ" for a
// file in a .zip), and its bytes, read only when they are asked for.
struct PackEntry {
    std::string name;
    // The file's bytes, up to platform::kMostFileBytes. Throws PackError when they cannot
    // be read or are more than that.
    std::function<std::vector<uint8_t>()> read;
};

// The files of a pack in the order they are shown: each input in the order given;
// a folder's files (not its folders) in name order, and a .zip's likewise, read in
// place with nothing unpacked to disk, each with its FILE_ID.DIZ first (in any
// case), the pack's cover. Throws PackError, with the input's name, for an input
// that cannot be read as one.
[[nodiscard]] std::vector<PackEntry> OpenPack(const std::vector<std::filesystem::path>& inputs);

// The bytes of the file at `path`, as platform::ReadWholeFile reads it. Throws
// PackError with its message for one that it cannot read.
[[nodiscard]] std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path);

// Whether `path` names a .zip by its extension, in any case.
[[nodiscard]] bool IsZipName(const std::filesystem::path& path);

}  // namespace viewer
