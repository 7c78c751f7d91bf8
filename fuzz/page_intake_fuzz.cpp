// The files a person chooses on the page: names and contents of any kind, as the
// page's script hands them over. Besides running clean under the sanitizers: at most
// one file is read for each of the show's two pictures, each within its bound; the
// show has its two pictures whatever the files are, each a chosen file read or the
// bundled one; and what the page is told names files by their own names, never a
// folder of the page's.
//
// The input is the chosen files, each a name on a line of its own and then its
// bytes up to a line of its own that holds a NUL: "name\nbytes\n\0\nname\n...".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/web/private/chosen_pictures.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "require.h"
#include "support/temp_directory.h"

namespace {

using fuzz_support::Require;

struct ChosenFile {
    std::string name;
    std::string bytes;
};

// A name the page takes, as its script does: a name, not a path, on one line.
bool IsFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\n\0", 3)) ==
                                                                                std::string_view::npos;
}

std::vector<ChosenFile> ChosenFiles(std::string_view input) {
    constexpr std::string_view kEnd("\n\0\n", 3);
    std::vector<ChosenFile> files;
    while (!input.empty()) {
        const std::size_t nameEnd = std::min(input.find('\n'), input.size());
        ChosenFile file{std::string(input.substr(0, nameEnd)), {}};
        input.remove_prefix(std::min(nameEnd + 1, input.size()));
        const std::size_t bytesEnd = std::min(input.find(kEnd), input.size());
        file.bytes = input.substr(0, bytesEnd);
        input.remove_prefix(std::min(bytesEnd + kEnd.size(), input.size()));
        const bool taken = std::any_of(files.begin(), files.end(), [&](const ChosenFile& f) { return f.name == file.name; });
        if (IsFileName(file.name) && !taken) files.push_back(std::move(file));
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<ChosenFile> files = ChosenFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> names;
    for (const ChosenFile& file : files) names.push_back(file.name);

    const std::vector<web::FileToRead> read = web::FilesToRead(names);
    Require(read.size() <= 2, "at most two files are read");
    std::set<std::size_t> chosen;
    std::set<std::size_t> pictures;
    for (const web::FileToRead& file : read) {
        Require(file.chosen < names.size() && chosen.insert(file.chosen).second, "each file read is a chosen one, once");
        Require(file.picture < 2 && pictures.insert(file.picture).second, "each picture has one file at most");
        Require(file.mostBytes >= 7 + 65536 && file.mostBytes <= (std::size_t{64} << 20) + 1,
                "a file is read within its bound");
    }

    // The files read, each cut at its bound, in a folder as the page's script writes them.
    const testing_support::TempDirectory folder;
    for (const web::FileToRead& file : read) {
        std::ofstream out(folder / names[file.chosen], std::ios::binary);
        const std::string& bytes = files[file.chosen].bytes;
        out.write(bytes.data(), static_cast<std::streamsize>(std::min(bytes.size(), file.mostBytes)));
    }
    platform::MachineConfig machine;
    machine.drives[machine.defaultDrive] = folder.Path();
    const web::ChosenPictures result = web::ChoosePictures(folder.Path(), names, PICTURES_DIR, machine);

    Require(machine.memoryFiles.size() == 2, "the show has its two pictures");
    Require(machine.memoryFiles[0].name != machine.memoryFiles[1].name, "the two pictures are the two names");
    for (const platform::MemoryFile& file : machine.memoryFiles) {
        const bool bundled = file.origin.starts_with("the bundled ");
        const bool given = std::find(result.shown.begin(), result.shown.end(), file.origin) != result.shown.end();
        Require(bundled || given, "a picture is a chosen file shown or the bundled one");
    }
    for (const std::string& name : result.shown) {
        Require(std::any_of(read.begin(), read.end(), [&](const web::FileToRead& f) { return names[f.chosen] == name; }),
                "only a file read is shown");
    }
    Require(result.told.find(folder.Path().string()) == std::string::npos &&
                result.told.find(PICTURES_DIR) == std::string::npos,
            "the page is told no folder of its own");
    return 0;
}
