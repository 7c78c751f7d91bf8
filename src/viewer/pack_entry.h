#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Puts the files of one input of a pack (a folder's or a .zip's, each named by the
// input's name and its own) in the order they are shown: its FILE_ID.DIZ first (in
// any case), the pack's cover, then by name.
void SortPackFiles(std::span<PackEntry> files);

// Whether `name` names a .zip by its extension, in any case.
[[nodiscard]] bool IsZipName(std::string_view name);

}  // namespace viewer
