#include "pictures/given_pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "art/picture.h"
#include "art/readers.h"
#include "art/sauce.h"
#include "console/screen.h"
#include "display/shown_screen.h"
#include "loader/memory_image.h"
#include "platform/dos_files.h"
#include "platform/host_descriptor.h"
#include "platform/host_file_error.h"
#include "script/lines.h"

namespace pictures {
namespace {

// Past this a file is larger than any piece (1024 by 8192 cells, two bytes each,
// with room for a text format's escapes) and than any picture the loader takes.
constexpr std::size_t kMostGivenBytes = art::kMaxFileBytes;

constexpr uint8_t kBlinkBit = 0x80;

bool HasPictureExtension(std::string_view fileName) {
    const std::size_t period = fileName.find_last_of('.');
    if (period == std::string_view::npos) return false;
    std::string extension(fileName.substr(period + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension == "pic";
}

// Whether a picture file made of a piece with iCE colours (its SAUCE record, which
// the picture tool keeps after the payload, says so) has a bright background in its
// payload, an attribute with bit 7 set.
bool AsksForIceColors(std::span<const uint8_t> file) {
    std::optional<art::Sauce> sauce;
    try {
        sauce = art::SplitSauce(file).sauce;
    } catch (const art::ArtError&) {
        return false;  // a record cut short says nothing
    }
    if (!sauce || !sauce->IceColors() || file.size() < loader::memory_image::kHeaderBytes) return false;
    const std::size_t length = file[5] | std::size_t{file[6]} << 8;
    const std::size_t end = std::min(file.size(), loader::memory_image::kHeaderBytes + length);
    for (std::size_t attribute = loader::memory_image::kHeaderBytes + 1; attribute < end; attribute += 2) {
        if (file[attribute] & kBlinkBit) return true;
    }
    return false;
}

}  // namespace

platform::FcbName ShowPictureName(std::size_t index) {
    const char* const names[kShowPictures] = {script::kFirstPicture, script::kSecondPicture};
    return *platform::ShortNameOf(names[index]);
}

bool IsShowPicture(std::string_view fileName, std::span<const uint8_t> bytes) {
    if (HasPictureExtension(fileName)) return true;
    return !bytes.empty() && bytes[0] == loader::memory_image::kMarker && !art::FormatForName(fileName);
}

std::size_t MostBytesRead(std::string_view fileName) {
    constexpr std::size_t kLongestPayload = 0x10000;  // a length word of 0
    // The piece's SAUCE record that the picture tool keeps after the payload: the end
    // of file, the most comment lines a record counts, and the record.
    constexpr std::size_t kLongestSauce = 1 + art::sauce::kCommentIdBytes + 255 * art::sauce::kCommentLineBytes +
                                          art::sauce::kRecordBytes;
    if (HasPictureExtension(fileName)) return loader::memory_image::kHeaderBytes + kLongestPayload + kLongestSauce;
    return kMostGivenBytes + 1;
}

GivenPicture MakeGivenPicture(std::string_view fileName, std::span<const uint8_t> bytes,
                              const platform::MachineConfig& machine) {
    GivenPicture given;
    if (IsShowPicture(fileName, bytes)) {
        given.file.assign(bytes.begin(), bytes.end());
        given.needsIceColors = machine.attributeBit7 == platform::AttributeBit7::Blink && AsksForIceColors(bytes);
        return given;
    }
    const art::PictureOptions options{.videoMode = console::StartMode(machine.videoMode),
                                      .bit7 = machine.attributeBit7};
    art::Piece piece;
    art::Picture picture;
    try {
        piece = art::ReadPieceNamed(fileName, bytes);
        picture = art::MakePicture(piece, options);
    } catch (const art::ArtError& e) {
        throw GivenPictureError(e.what());
    }
    // Any bytes at all read as plain text; only a name or a content that says so
    // makes them art.
    if (!art::FormatForName(fileName) && piece.format == art::Format::Text && !piece.sauce) {
        throw GivenPictureError(
            "it is no picture (it does not start with FDh) and no art that its name or content shows: "
            "the name of a piece ends in .ans, .pcb, .bin, .xb, .adf, .idf, .tnd or .txt");
    }
    given.file = picture.MemoryImage();
    given.notes = std::move(piece.notes);
    given.notes.insert(given.notes.end(), picture.notes.begin(), picture.notes.end());
    // The monochrome adapter's attributes keep no bright background to blink.
    given.needsIceColors = piece.iceColors && machine.attributeBit7 == platform::AttributeBit7::Blink &&
                           std::any_of(picture.cells.begin(), picture.cells.end(),
                                       [](const display::Cell& cell) { return (cell.attribute & kBlinkBit) != 0; });
    return given;
}

GivenPicture ReadGivenPicture(const std::filesystem::path& path, const platform::MachineConfig& machine) {
    const platform::HostDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) throw GivenPictureError(platform::WhyNotReadable(errno));
    struct stat status {};
    if (fstat(file.Get(), &status) != 0) throw GivenPictureError(platform::WhyNotReadable(errno));
    if (S_ISDIR(status.st_mode)) throw GivenPictureError(platform::WhyNotReadable(EISDIR));
    const std::string tooLarge = "it is larger than " + std::to_string(kMostGivenBytes >> 20) +
                                 " MiB, more than any picture or piece";
    if (S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > kMostGivenBytes) {
        throw GivenPictureError(tooLarge);
    }
    // In blocks, as a pipe tells no size; up to a byte past the most, to tell a file
    // that goes past it.
    constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<uint8_t> bytes;
    std::size_t length = 0;
    for (;;) {
        bytes.resize(std::min(length + kBlockBytes, kMostGivenBytes + 1));
        const ssize_t got = ::read(file.Get(), bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw GivenPictureError(platform::WhyNotReadable(errno));
        length += static_cast<std::size_t>(got);
        if (got == 0 || length > kMostGivenBytes) break;
    }
    if (length > kMostGivenBytes) throw GivenPictureError(tooLarge);
    bytes.resize(length);
    GivenPicture given = MakeGivenPicture(path.filename().string(), bytes, machine);
    given.modified = status.st_mtime;
    return given;
}

std::string ShowPicturePath(const platform::MachineConfig& machine, std::size_t index) {
    return std::string(1, static_cast<char>('A' + machine.defaultDrive)) + ":\\" +
           platform::SplitFcbName(ShowPictureName(index)).Joined();
}

void PutOnDefaultDrive(platform::MachineConfig& machine, std::size_t index, GivenPicture picture, std::string origin) {
    machine.memoryFiles.push_back(
        {machine.defaultDrive, ShowPictureName(index), std::move(picture.file), picture.modified, std::move(origin)});
}

std::string PictureLine(const GivenPicture& picture, std::string_view givenName, std::string_view dosPath) {
    std::string line = std::string(givenName) + " is " + std::string(dosPath);
    for (std::size_t i = 0; i < picture.notes.size(); ++i) line += (i > 0 ? "; " : ": ") + picture.notes[i];
    return line;
}

}  // namespace pictures
