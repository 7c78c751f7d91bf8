#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "viewer/pack_entry.h"

namespace viewer {

// The host's files of a pack, in the order they are shown (SortPackFiles): each
// input in the order given, a folder's files (not its folders) and a .zip's, read in
// place with nothing unpacked to disk. Throws PackError, with the input's name, for
// an input that cannot be read as one.
[[nodiscard]] std::vector<PackEntry> OpenPack(const std::vector<std::filesystem::path>& inputs);

// The bytes of the file at `path`, as platform::ReadWholeFile reads it. Throws
// PackError with its message for one that it cannot read.
[[nodiscard]] std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path);

}  // namespace viewer
