#include "picture_tool/picture_files.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "loader/memory_image.h"
#include "picture_file/picture_file.h"
#include "picture_tool/host_files.h"
#include "picture_tool/picture_machine.h"

namespace picture_tool {
namespace {

// The one file on the tool's drive; DOS knows it by this name.
constexpr const char* kFileName = "PICTURE.PIC";

}  // namespace

std::optional<TextScreen> TextScreenOf(int mode) {
    switch (mode) {
        case 0:
        case 1: return TextScreen{static_cast<uint8_t>(mode), 0xB800, 40};
        case 2:
        case 3: return TextScreen{static_cast<uint8_t>(mode), 0xB800, 80};
        case 7: return TextScreen{7, 0xB000, 80};
        default: return std::nullopt;
    }
}

uint8_t VideoModeFor(const picture_file::Header& header) { return header.segment == 0xB000 ? 7 : 3; }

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
    const std::optional<std::string> failure = pc.WithName(
        kFileName, [](runtime::Runtime& rt, uint16_t name) { loader::LoadMemoryImage(rt, name); });
    if (failure) {
        const std::string problem = picture_file::ReadAsLoader(file).Problem();
        throw RefusedInput("it is no picture the show loads: " + *failure + (problem.empty() ? "" : "; " + problem));
    }
    display::ShownScreen screen = display::ReadShownScreen(pc.Machine());
    screen.cursor.visible = false;
    return screen;
}

PictureDrive::Saved PictureDrive::Save(std::vector<uint8_t> cells, const TextScreen& screen) {
    std::vector<std::string> notes = picture_file::MakeLoadable(cells, screen.columns);
    PictureMachine pc(directory_, screen.mode);
    for (uint16_t i = 0; i < screen.Bytes(); ++i) pc.Machine().memory.Write8(screen.segment, i, cells[i]);
    const std::optional<std::string> failure = pc.WithName(kFileName, [&screen](runtime::Runtime& rt, uint16_t name) {
        // The picture is saved from where it shows.
        rt.frame.currentSegment = screen.segment;
        loader::SaveMemoryImage(rt, name, 0, screen.Bytes());
    });
    if (failure) throw OutputError(directory_ / kFileName, "cannot be made on the pictures' drive: " + *failure);
    return {ReadInputFile(directory_ / kFileName), std::move(notes)};
}

}  // namespace picture_tool
