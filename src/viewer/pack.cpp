#include "viewer/pack.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/whole_file.h"
#include "viewer/private/zip_archive.h"

namespace viewer {
namespace {

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The cover of a pack: its FILE_ID.DIZ, the description that BBSes showed of it.
bool IsCover(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return Lowered(slash == std::string::npos ? name : name.substr(slash + 1)) == "file_id.diz";
}

// The order of a pack's files: the cover first, then by name.
void SortPack(std::vector<std::pair<std::string, PackEntry>>& files) {
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        if (IsCover(a.first) != IsCover(b.first)) return IsCover(a.first);
        return a.first < b.first;
    });
}

void AddFolder(const std::filesystem::path& folder, std::vector<PackEntry>& entries) {
    std::vector<std::pair<std::string, PackEntry>> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) continue;
        const std::filesystem::path path = it->path();
        const std::string name = path.filename().string();
        files.emplace_back(name, PackEntry{path.string(), [path] { return ReadHostFile(path); }});
    }
    if (error) throw PackError(folder.string() + ": cannot be read: " + error.message());
    SortPack(files);
    for (auto& [name, entry] : files) entries.push_back(std::move(entry));
}

void AddZip(const std::filesystem::path& path, std::vector<PackEntry>& entries) {
    std::shared_ptr<const ZipArchive> archive;
    try {
        archive = std::make_shared<const ZipArchive>(path);
    } catch (const PackError& e) {
        throw PackError(path.string() + ": " + e.what());
    }
    std::vector<std::pair<std::string, PackEntry>> files;
    for (const ZipArchive::File& file : archive->Files()) {
        files.emplace_back(file.name, PackEntry{path.string() + "/" + file.name, [archive, index = file.index] {
                                                    return archive->Read(index, platform::kMostFileBytes);
                                                }});
    }
    SortPack(files);
    for (auto& [name, entry] : files) entries.push_back(std::move(entry));
}

}  // namespace

bool IsZipName(const std::filesystem::path& path) { return Lowered(path.extension().string()) == ".zip"; }

std::vector<PackEntry> OpenPack(const std::vector<std::filesystem::path>& inputs) {
    std::vector<PackEntry> entries;
    for (const std::filesystem::path& input : inputs) {
        std::error_code error;
        if (std::filesystem::is_directory(input, error)) {
            AddFolder(input, entries);
        } else if (IsZipName(input) && std::filesystem::is_regular_file(input, error)) {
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
