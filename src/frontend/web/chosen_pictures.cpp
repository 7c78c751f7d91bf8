#include "frontend/web/chosen_pictures.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/dos_files.h"
#include "session/given_pictures.h"

namespace web {
namespace {

// The show's picture that `name` names, whatever its case.
std::optional<std::size_t> PictureNamed(const std::string& name) {
    const std::optional<platform::FcbName> shortName = platform::ShortNameOf(name);
    for (std::size_t index = 0; index < session::kShowPictures; ++index) {
        if (shortName == session::ShowPictureName(index)) return index;
    }
    return std::nullopt;
}

}  // namespace

std::string ChoosePictures(const std::filesystem::path& folder, const std::vector<std::string>& names,
                           platform::MachineConfig& machine) {
    std::array<bool, session::kShowPictures> named{};
    for (const std::string& name : names) {
        if (const std::optional<std::size_t> index = PictureNamed(name)) named[*index] = true;
    }
    std::vector<std::string> sentences;
    for (const std::string& name : names) {
        if (const std::optional<std::size_t> index = PictureNamed(name)) {
            sentences.push_back(name + " is " + session::ShowPicturePath(machine, *index));
            continue;
        }
        const auto free = std::find(named.begin(), named.end(), false);
        if (free == named.end()) {
            sentences.push_back(name + " is left out: the show has two pictures");
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(free - named.begin());
        try {
            session::GivenPicture picture = session::ReadGivenPicture(folder / name, machine);
            sentences.push_back(session::PictureLine(picture, name, session::ShowPicturePath(machine, index)));
            if (const std::optional<std::string> ice = session::IceColoursLine(picture, name,
                                                                               "?ice=1 in the address")) {
                sentences.push_back(*ice);
            }
            session::PutOnDefaultDrive(machine, index, std::move(picture), (folder / name).string());
            *free = true;
        } catch (const session::GivenPictureError& e) {
            sentences.push_back(name + " is left out: " + e.what());
        }
    }
    std::string told;
    for (const std::string& sentence : sentences) told += (told.empty() ? "" : " ") + sentence + ".";
    return told;
}

}  // namespace web
