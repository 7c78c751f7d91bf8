// The page's intake of a person's pictures, on the C++ side that its script feeds:
// the names of the files chosen (or of a share link's fields), of which
// slideshow_files_to_read picks those to read, and the bytes the script writes of
// each to the page's folder, which slideshow_choose makes the show's pictures. The
// two targets differ as the page does: a file chosen is read as far as
// FilesToRead says (PAGE_FUZZ_FROM=Files), a link's picture is inflated up to what
// the loader reads of a picture (PAGE_FUZZ_FROM=Link).
//
// The input: the names, one a line, up to the first NUL byte; then the length of
// the first file's bytes, a little-endian dword, and its bytes; the rest is the
// second file's. Names that the page's script refuses (empty, "." or "..", or with
// a slash) make no run.
//
// Besides running clean under the sanitizers: at most a file is read for each of
// the two pictures, in the order chosen; both pictures are on the drive after the
// choosing, the bundled one for a picture no file made; the page is told of every
// file; and the choosing takes time bounded by the bytes read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/web/private/chosen_pictures.h"
#include "pictures/given_pictures.h"
#include "require.h"
#include "support/temp_directory.h"
#include "time_bound.h"

namespace {

using fuzz_support::Require;

enum class From { Files, Link };
constexpr From kFrom = From::PAGE_FUZZ_FROM;

// What the page's script checks of a name before it hands it on.
bool IsFileName(std::string_view name) {
    constexpr std::size_t kLongestName = 255;  // of the module's file system, as of most
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.size() <= kLongestName;
}

// As slideshow_files_to_read and slideshow_choose take the names: one a line.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// The page's folder for the person's pictures; it goes at the end of the run.
const std::filesystem::path& Folder() {
    static const testing_support::TempDirectory folder;
    return folder.Path();
}

// The most of a picture that choosing reads, for one made of the largest canvas
// and its bytes, many times what it takes.
constexpr double kSecondsForAPicture = 0.25;
constexpr double kSecondsPerByte = 2e-6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> input(data, size);
    const auto namesEnd = std::find(input.begin(), input.end(), uint8_t{0});
    const std::vector<std::string> names = Lines(
        {reinterpret_cast<const char*>(data), std::size_t(namesEnd - input.begin())});
    if (!std::all_of(names.begin(), names.end(), IsFileName)) return 0;
    std::span<const uint8_t> rest = input.subspan(std::min(size, std::size_t(namesEnd - input.begin()) + 1));
    std::size_t firstBytes = 0;
    for (std::size_t at = 0; at < 4 && at < rest.size(); ++at) firstBytes |= std::size_t{rest[at]} << (8 * at);
    rest = rest.subspan(std::min<std::size_t>(4, rest.size()));
    firstBytes = std::min(firstBytes, rest.size());
    const std::span<const uint8_t> contents[] = {rest.first(firstBytes), rest.subspan(firstBytes)};

    const std::vector<web::FileToRead> toRead = web::FilesToRead(names);
    Require(toRead.size() <= pictures::kShowPictures, "at most a file is read for each picture");
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        Require(toRead[i].chosen < names.size(), "a file to read is one chosen");
        Require(i == 0 || toRead[i - 1].chosen < toRead[i].chosen, "the files are read in the order chosen");
        Require(i == 0 || toRead[i - 1].picture != toRead[i].picture, "no picture is made of two files");
    }
    // The page writes the files it reads, and only those, to its folder.
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directory(Folder());
    std::size_t bytesRead = 0;
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        const std::size_t most = kFrom == From::Files ? toRead[i].mostBytes : pictures::MostBytesRead("link.pic");
        const std::span<const uint8_t> bytes = contents[i].first(std::min(most, contents[i].size()));
        std::ofstream file(Folder() / names[toRead[i].chosen], std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) return 0;  // a name the host's file system takes no file of
        bytesRead += bytes.size();
    }

    platform::MachineConfig machine;
    machine.drives[machine.defaultDrive] = Folder();
    web::ChosenPictures chosen;
    fuzz_support::RequireWithin(
        kSecondsForAPicture * pictures::kShowPictures + kSecondsPerByte * static_cast<double>(bytesRead),
        "the pictures made in time bounded by their bytes",
        [&] { chosen = web::ChoosePictures(Folder(), names, PICTURES_DIR, machine); });
    Require(machine.memoryFiles.size() == pictures::kShowPictures, "both pictures are on the drive");
    Require(chosen.shown.size() <= toRead.size(), "only a file read is shown");
    for (const std::string& name : names) {
        Require(chosen.told.find(name) != std::string::npos, "the page is told of every file");
    }
    return 0;
}
