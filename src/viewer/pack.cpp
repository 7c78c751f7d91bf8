#include "viewer/pack.h"

#include <memory>
#include <system_error>
#include <utility>

#include "platform/whole_file.h"
#include "viewer/private/zip_archive.h"

namespace viewer {
namespace {

void AddFolder(const std::filesystem::path& folder, std::vector<PackEntry>& entries) {
    std::vector<PackEntry> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) continue;
        const std::filesystem::path path = it->path();
        files.push_back({path.string(), [path] { return ReadHostFile(path); }});
    }
    if (error) throw PackError(folder.string() + ": cannot be read: " + error.message());
    SortPackFiles(files);
    for (PackEntry& entry : files) entries.push_back(std::move(entry));
}

void AddZip(const std::filesystem::path& path, std::vector<PackEntry>& entries) {
    std::shared_ptr<const ZipArchive> archive;
    try {
        archive = std::make_shared<const ZipArchive>(path);
    } catch (const PackError& e) {
        throw PackError(path.string() + ": " + e.what());
    }
    std::vector<PackEntry> files;
    for (const ZipArchive::File& file : archive->Files()) {
        files.push_back({path.string() + "/" + file.name, [archive, index = file.index] {
                             return archive->Read(index, platform::kMostFileBytes);
                         }});
    }
    SortPackFiles(files);
    for (PackEntry& entry : files) entries.push_back(std::move(entry));
}

}  // namespace

std::vector<PackEntry> OpenPack(const std::vector<std::filesystem::path>& inputs) {
    std::vector<PackEntry> entries;
    for (const std::filesystem::path& input : inputs) {
        std::error_code error;
        if (std::filesystem::is_directory(input, error)) {
            AddFolder(input, entries);
        } else if (IsZipName(input.string()) && std::filesystem::is_regular_file(input, error)) {
            AddZip(input, entries);
        } else {
            entries.push_back({input.string(), [input] { return ReadHostFile(input); }});
        }
    }
    return entries;
}

std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path) {
    try {
        return platform::ReadWholeFile(path);
    } catch (const platform::UnreadableFile& e) {
        throw PackError(e.what());
    }
}

}  // namespace viewer
