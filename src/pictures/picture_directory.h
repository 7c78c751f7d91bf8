#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace pictures {

// The host directory of drive C: when the command line names none.
struct DefaultDrive {
    enum class Source { Current, Installed };
    std::filesystem::path directory;
    Source source = Source::Current;
};

// Whether `directory` holds one of the show's pictures as DOS would find it: a
// regular file of that name in any case.
[[nodiscard]] bool HoldsPictures(const std::filesystem::path& directory);

// `current` when it holds a picture of the show; else the pictures installed with the
// program, when there are any; else `current` again, so that the show reports the
// missing picture as it would on the real machine.
[[nodiscard]] DefaultDrive ChooseDefaultDrive(const std::filesystem::path& current,
                                              const std::optional<std::filesystem::path>& installed);

// Where the program's own pictures are installed: `relativePath` from the directory
// of the running program, when that directory exists.
[[nodiscard]] std::optional<std::filesystem::path> InstalledPictures(std::string_view relativePath);

}  // namespace pictures
