#include "picture_tool/private/picture_files.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "loader/memory_image.h"
#include "platform/fault.h"
#include "picture_tool/private/host_files.h"
#include "picture_tool/private/picture_machine.h"
#include "runtime/file_state.h"

namespace picture_tool {
namespace {

// The one file on the tool's drive; DOS knows it by this name.
constexpr const char* kFileName = "PICTURE.PIC";

uint16_t Word(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::optional<PictureHeader> ReadHeader(std::span<const uint8_t> file) {
    if (file.size() < loader::memory_image::kHeaderBytes || file[0] != loader::memory_image::kMarker) {
        return std::nullopt;
    }
    const uint16_t length = Word(file, 5);
    return PictureHeader{Word(file, 1), Word(file, 3), length == 0 ? 0x10000u : length};
}

std::vector<std::string> MakeLoadable(std::vector<uint8_t>& cells, int columns) {
    constexpr uint8_t kEndMark = 0x1A;
    constexpr std::size_t kRecord = files::record_block::kBufferBytes;
    constexpr std::size_t kHeader = loader::memory_image::kHeaderBytes;
    static_assert((kRecord - kHeader) % 2 == 1, "a record begins at an attribute");
    std::vector<std::string> notes;
    for (std::size_t at = kRecord - kHeader; at < cells.size(); at += kRecord) {
        if (cells[at] != kEndMark) continue;
        const uint8_t character = cells[at - 1];
        uint8_t& attribute = cells[at];
        const std::size_t cell = at / 2;
        std::string note = "row " + std::to_string(cell / static_cast<std::size_t>(columns) + 1) + ", column " +
                           std::to_string(cell % static_cast<std::size_t>(columns) + 1) +
                           ": attribute 1Ah, which would end the file for the show's run-time, is ";
        if (character == 0x00 || character == 0x20 || character == 0xFF) {
            attribute = 0x1B;
            note += "1Bh, the same blue background";
        } else if (character == 0xDB) {
            attribute = 0x0A;
            note += "0Ah, the same bright green block";
        } else {
            attribute = 0x1B;
            note += "1Bh: bright cyan on blue in place of bright green";
        }
        notes.push_back(note);
    }
    return notes;
}

PictureDrive::PictureDrive() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "slideshow-picture-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        throw OutputError(pattern, "cannot be made for the pictures' drive; TMPDIR names the temporary directory");
    }
    directory_ = pattern;
}

PictureDrive::~PictureDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

display::ShownScreen PictureDrive::Load(std::span<const uint8_t> file, uint8_t mode) {
    WriteOutputFile(directory_ / kFileName, file);
    PictureMachine pc(directory_, mode);
    std::optional<std::string> failure;
    try {
        failure = pc.WithName(kFileName, [](runtime::Runtime& rt, uint16_t name) { loader::LoadMemoryImage(rt, name); });
    } catch (const platform::PlatformFault& fault) {
        // A payload over the vector table or the DOS kernel's memory stops the machine
        // as it would stop the show.
        throw RefusedInput(std::string("is no picture the show loads: it stops the machine: ") + fault.what());
    }
    if (failure == "Input past end") {
        throw RefusedInput(
            "is no picture the show loads: Input past end (the file ends, or a 128-byte record of it begins with "
            "1Ah, the run-time's end mark, inside its payload)");
    }
    if (failure) throw RefusedInput("is no picture the show loads: " + *failure);
    display::ShownScreen screen = display::ReadShownScreen(pc.Machine());
    screen.cursor.visible = false;
    return screen;
}

PictureDrive::Saved PictureDrive::Save(std::vector<uint8_t> cells, const platform::TextMode& mode) {
    std::vector<std::string> notes = MakeLoadable(cells, mode.columns);
    PictureMachine pc(directory_, mode.number);
    for (uint16_t i = 0; i < mode.ScreenBytes(); ++i) pc.Machine().memory.Write8(mode.segment, i, cells[i]);
    const std::optional<std::string> failure = pc.WithName(kFileName, [&mode](runtime::Runtime& rt, uint16_t name) {
        // The picture is saved from where it shows.
        rt.frame.currentSegment = mode.segment;
        loader::SaveMemoryImage(rt, name, 0, mode.ScreenBytes());
    });
    if (failure) throw OutputError(directory_ / kFileName, "cannot be made on the pictures' drive: " + *failure);
    return {ReadInputFile(directory_ / kFileName), std::move(notes)};
}

}  // namespace picture_tool
