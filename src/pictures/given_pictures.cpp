#include "pictures/given_pictures.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "art/formats.h"
#include "art/picture.h"
#include "art/readers.h"
#include "art/sauce.h"
#include "console/screen.h"
#include "display/shown_screen.h"
#include "picture_file/picture_file.h"
#include "platform/dos_files.h"
#include "platform/whole_file.h"
#include "script/lines.h"

namespace pictures {
namespace {

constexpr uint8_t kBlinkBit = 0x80;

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
    const std::optional<picture_file::Header> header = picture_file::ParseHeader(file);
    if (!sauce || !sauce->IceColors() || !header) return false;
    const std::size_t end = std::min<std::size_t>(file.size(), picture_file::kHeaderBytes + header->PayloadBytes());
    for (std::size_t attribute = picture_file::kHeaderBytes + 1; attribute < end; attribute += 2) {
        if (file[attribute] & kBlinkBit) return true;
    }
    return false;
}

}  // namespace

platform::FcbName ShowPictureName(std::size_t index) {
    const char* const names[kShowPictures] = {script::kFirstPicture, script::kSecondPicture};
    return *platform::ShortNameOf(names[index]);
}

std::size_t MostBytesRead(std::string_view fileName) {
    // The piece's SAUCE record that the picture tool keeps after the payload: the end
    // of file, the most comment lines a record counts, and the record.
    constexpr std::size_t kLongestSauce =
        1 + art::sauce::kCommentIdBytes + 255 * art::sauce::kCommentLineBytes + art::sauce::kRecordBytes;
    if (art::IsPictureName(fileName)) return picture_file::kHeaderBytes + picture_file::PayloadBytes(0) + kLongestSauce;
    return platform::kMostFileBytes + 1;
}

GivenPicture MakeGivenPicture(std::string_view fileName, std::span<const uint8_t> bytes,
                              const platform::MachineConfig& machine) {
    GivenPicture given;
    const art::PictureOptions options{.videoMode = console::StartMode(machine.videoMode),
                                      .bit7 = machine.attributeBit7};
    art::Piece piece;
    art::Picture picture;
    try {
        const art::Recognised recognised = art::Recognise(fileName, bytes);
        if (recognised.kind == art::Recognised::Kind::Picture) {
            given.file.assign(bytes.begin(), bytes.end());
            given.needsIceColors = machine.attributeBit7 == platform::AttributeBit7::Blink && AsksForIceColors(bytes);
            return given;
        }
        piece = art::ReadPiece(bytes, recognised.format);
        picture = art::MakePicture(piece, options);
    } catch (const art::ArtError& e) {
        throw GivenPictureError(e.what());
    }
    given.file = picture.MemoryImage();
    given.notes = std::move(piece.notes);
    given.notes.insert(given.notes.end(), picture.notes.begin(), picture.notes.end());
    given.needsIceColors = picture.needsIceColors;
    return given;
}

GivenPicture ReadGivenPicture(const std::filesystem::path& path, const platform::MachineConfig& machine) {
    std::vector<uint8_t> bytes;
    try {
        bytes = platform::ReadWholeFile(path);
    } catch (const platform::UnreadableFile& e) {
        throw GivenPictureError(e.what());
    }
    GivenPicture given = MakeGivenPicture(path.filename().string(), bytes, machine);
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) given.modified = status.st_mtime;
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

std::string IceColoursLine(std::string_view givenName, std::string_view howToShow) {
    return std::string(givenName) + " " + art::NeedsIceColoursNote(howToShow);
}

}  // namespace pictures
