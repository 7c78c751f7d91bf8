#include "frontend/web/private/chosen_pictures.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "pictures/given_pictures.h"
#include "platform/dos_files.h"

namespace web {
namespace {

// The show's picture that `name` names, whatever its case.
std::optional<std::size_t> PictureNamed(const std::string& name) {
    const std::optional<platform::FcbName> shortName = platform::ShortNameOf(name);
    for (std::size_t index = 0; index < pictures::kShowPictures; ++index) {
        if (shortName == pictures::ShowPictureName(index)) return index;
    }
    return std::nullopt;
}

// "demo2.pic": the host file of the show's picture `index` among the bundled ones.
std::string BundledFileName(std::size_t index) {
    std::string name = platform::SplitFcbName(pictures::ShowPictureName(index)).Joined();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return name;
}

}  // namespace

std::vector<FileToRead> FilesToRead(const std::vector<std::string>& names) {
    std::array<std::optional<std::size_t>, pictures::kShowPictures> reader;
    for (std::size_t chosen = 0; chosen < names.size(); ++chosen) {
        if (const std::optional<std::size_t> index = PictureNamed(names[chosen]); index && !reader[*index])
            reader[*index] = chosen;
    }
    // The rest take the pictures no file names, in order; a second file of a DOS name
    // already taken (DEMO1.PIC and demo1.pic) takes none.
    for (std::size_t chosen = 0; chosen < names.size(); ++chosen) {
        if (PictureNamed(names[chosen])) continue;
        const auto free = std::find(reader.begin(), reader.end(), std::nullopt);
        if (free == reader.end()) break;
        *free = chosen;
    }
    std::vector<FileToRead> files;
    for (std::size_t index = 0; index < pictures::kShowPictures; ++index) {
        if (reader[index]) files.push_back({*reader[index], index, pictures::MostBytesRead(names[*reader[index]])});
    }
    std::sort(files.begin(), files.end(), [](const FileToRead& a, const FileToRead& b) { return a.chosen < b.chosen; });
    return files;
}

ChosenPictures ChoosePictures(const std::filesystem::path& folder, const std::vector<std::string>& names,
                              const std::filesystem::path& bundled, platform::MachineConfig& machine) {
    const std::vector<FileToRead> read = FilesToRead(names);
    std::array<bool, pictures::kShowPictures> made{};
    ChosenPictures chosen;
    std::vector<std::string> sentences;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const auto file = std::find_if(read.begin(), read.end(), [i](const FileToRead& f) { return f.chosen == i; });
        if (file == read.end()) {
            sentences.push_back(name + " is left out: the show has two pictures");
            continue;
        }
        try {
            pictures::GivenPicture picture = pictures::ReadGivenPicture(folder / name, machine);
            sentences.push_back(
                pictures::PictureLine(picture, name, pictures::ShowPicturePath(machine, file->picture)));
            if (picture.needsIceColors) sentences.push_back(pictures::IceColoursLine(name, "?ice=1 in the address"));
            pictures::PutOnDefaultDrive(machine, file->picture, std::move(picture), name);
            made[file->picture] = true;
            chosen.shown.push_back(name);
        } catch (const pictures::GivenPictureError& e) {
            sentences.push_back(name + " is left out: " + e.what());
        }
    }
    for (std::size_t index = 0; index < pictures::kShowPictures; ++index) {
        if (made[index]) continue;
        const std::string fileName = BundledFileName(index);
        pictures::PutOnDefaultDrive(machine, index, pictures::ReadGivenPicture(bundled / fileName, machine),
                                    "the bundled " + fileName);
        sentences.push_back(pictures::ShowPicturePath(machine, index) + " is the bundled picture");
    }
    for (const std::string& sentence : sentences) chosen.told += (chosen.told.empty() ? "" : " ") + sentence + ".";
    return chosen;
}

}  // namespace web
