// The page's intake of a person's pictures, on the C++ side that its script feeds:
// the names of the files chosen (or of a share link's fields), of which
// slideshow_files_to_read picks those to read, and the bytes the script writes of
// each to the page's folder, which slideshow_choose makes the show's pictures. The
// two targets differ as the page does: a file chosen is read as far as
// FilesToRead says (PAGE_FUZZ_FROM=Files), a link's picture is inflated up to what
// the loader reads of a picture (PAGE_FUZZ_FROM=Link).
//
// Besides running clean under the sanitizers: at most one file is read for each of
// the show's two pictures, each within its bound, in the order chosen; the show has
// its two pictures whatever the files are, each a chosen file read or the bundled
// one; what the page is told names every file by its own name, never a folder of
// the page's; and the choosing takes time bounded by the bytes read.
//
// The input is the files, each a name on a line of its own and then its bytes up
// to a line of its own that holds a NUL: "name\nbytes\n\0\nname\n...".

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
#include "pictures/given_pictures.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "require.h"
#include "support/temp_directory.h"
#include "time_bound.h"

namespace {

using fuzz_support::Require;

enum class From { Files, Link };
constexpr From kFrom = From::PAGE_FUZZ_FROM;

struct ChosenFile {
    std::string name;
    std::string bytes;
};

// A name the page takes, as its script does: a name, not a path, on one line.
bool IsFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\n\0", 3)) == std::string_view::npos;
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
        const bool taken = std::any_of(files.begin(), files.end(),
                                       [&](const ChosenFile& f) { return f.name == file.name; });
        if (IsFileName(file.name) && !taken) files.push_back(std::move(file));
    }
    return files;
}

// How much of a file the page hands on: of a file chosen, what FilesToRead says;
// of a link's picture, what its inflating stops at, the most the loader reads of a
// picture, whatever the name.
std::size_t BytesHandedOn(const web::FileToRead& file) {
    return kFrom == From::Files ? file.mostBytes : pictures::MostBytesRead("link.pic");
}

// The most the choosing may take under the fuzzing's instrumentation: a piece read
// for each of the two pictures, and a share for each byte.
using fuzz_support::kSecondsForTheCanvas;
using fuzz_support::kSecondsPerByte;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<ChosenFile> files = ChosenFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> names;
    for (const ChosenFile& file : files) names.push_back(file.name);

    const std::vector<web::FileToRead> read = web::FilesToRead(names);
    Require(read.size() <= 2, "at most two files are read");
    std::set<std::size_t> chosen;
    std::set<std::size_t> pictures;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const web::FileToRead& file = read[i];
        Require(file.chosen < names.size() && chosen.insert(file.chosen).second,
                "each file read is a chosen one, once");
        Require(i == 0 || read[i - 1].chosen < file.chosen, "the files are read in the order chosen");
        Require(file.picture < 2 && pictures.insert(file.picture).second, "each picture has one file at most");
        Require(file.mostBytes >= 7 + 65536 && file.mostBytes <= (std::size_t{64} << 20) + 1,
                "a file is read within its bound");
    }

    // The files read, each cut where the page cuts it, in a folder as the page's
    // script writes them.
    const testing_support::TempDirectory folder;
    std::size_t bytesRead = 0;
    for (const web::FileToRead& file : read) {
        std::ofstream out(folder / names[file.chosen], std::ios::binary);
        const std::string& bytes = files[file.chosen].bytes;
        const std::size_t handedOn = std::min(bytes.size(), BytesHandedOn(file));
        out.write(bytes.data(), static_cast<std::streamsize>(handedOn));
        if (!out) return 0;  // a name too long for the host's file system
        bytesRead += handedOn;
    }
    platform::MachineConfig machine;
    machine.drives[machine.defaultDrive] = folder.Path();
    web::ChosenPictures result;
    fuzz_support::RequireWithin(kSecondsForTheCanvas * 2 + kSecondsPerByte * static_cast<double>(bytesRead),
                                "the pictures made in time bounded by their bytes",
                                [&] { result = web::ChoosePictures(folder.Path(), names, PICTURES_DIR, machine); });

    Require(machine.memoryFiles.size() == 2, "the show has its two pictures");
    Require(machine.memoryFiles[0].name != machine.memoryFiles[1].name, "the two pictures are the two names");
    for (const platform::MemoryFile& file : machine.memoryFiles) {
        const bool bundled = file.origin.starts_with("the bundled ");
        const bool given = std::find(result.shown.begin(), result.shown.end(), file.origin) != result.shown.end();
        Require(bundled || given, "a picture is a chosen file shown or the bundled one");
    }
    for (const std::string& name : result.shown) {
        Require(
            std::any_of(read.begin(), read.end(), [&](const web::FileToRead& f) { return names[f.chosen] == name; }),
            "only a file read is shown");
    }
    for (const std::string& name : names) {
        Require(result.told.find(name) != std::string::npos, "the page is told of every file");
    }
    Require(result.told.find(folder.Path().string()) == std::string::npos &&
                result.told.find(PICTURES_DIR) == std::string::npos,
            "the page is told no folder of its own");
    return 0;
}
