#include "viewer/pack_entry.h"

#include <algorithm>

namespace viewer {
namespace {

bool SameLetters(char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

bool EndsWithLetters(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()), SameLetters);
}

// The cover of a pack: its FILE_ID.DIZ, the description that BBSes showed of it.
bool IsCover(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return last.size() == std::string_view("file_id.diz").size() && EndsWithLetters(last, "file_id.diz");
}

}  // namespace

void SortPackFiles(std::span<PackEntry> files) {
    // The files of one input share the input's name before their own, so the order
    // of the whole names is the order of their own.
    std::stable_sort(files.begin(), files.end(), [](const PackEntry& a, const PackEntry& b) {
        if (IsCover(a.name) != IsCover(b.name)) return IsCover(a.name);
        return a.name < b.name;
    });
}

bool IsZipName(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // ".zip" alone is a name without an extension, as std::filesystem reads it.
    return last.size() > 4 && EndsWithLetters(last, ".zip");
}

}  // namespace viewer
