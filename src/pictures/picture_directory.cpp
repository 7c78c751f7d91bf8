#include "pictures/picture_directory.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

#include "script/script.h"

namespace pictures {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool HoldsPictures(const std::filesystem::path& directory) {
    constexpr std::array<std::string_view, 2> kPictures = {script::kFirstPicture, script::kSecondPicture};
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        // DOS opens only regular files of the directory itself, never a link.
        std::error_code ignored;
        if (it->symlink_status(ignored).type() != std::filesystem::file_type::regular) continue;
        const std::string name = it->path().filename().string();
        if (std::any_of(kPictures.begin(), kPictures.end(),
                        [&](std::string_view p) { return SameNameIgnoringCase(name, p); })) {
            return true;
        }
    }
    return false;
}

DefaultDrive ChooseDefaultDrive(const std::filesystem::path& current,
                                const std::optional<std::filesystem::path>& installed) {
    if (!HoldsPictures(current) && installed && HoldsPictures(*installed)) {
        return {*installed, DefaultDrive::Source::Installed};
    }
    return {current, DefaultDrive::Source::Current};
}

std::optional<std::filesystem::path> InstalledPictures(std::string_view relativePath) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const std::filesystem::path pictures = (program.parent_path() / relativePath).lexically_normal();
    if (!std::filesystem::is_directory(pictures, error)) return std::nullopt;
    return pictures;
}

}  // namespace pictures
