#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace viewer {

// A .zip opened for reading with libzip, closed when the last owner lets it go.
class ZipArchive {
public:
    // Throws PackError when `path` is no .zip libzip can read.
    explicit ZipArchive(const std::filesystem::path& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    struct File {
        uint64_t index = 0;
        std::string name;
    };
    // The archive's files, without its folders, in the archive's order.
    [[nodiscard]] std::vector<File> Files() const;

    // The bytes of file `index`, unpacked in memory, at most `most`. Throws
    // PackError for a file that cannot be unpacked or is larger.
    [[nodiscard]] std::vector<uint8_t> Read(uint64_t index, std::size_t most) const;

private:
    zip* archive_ = nullptr;
};

}  // namespace viewer
