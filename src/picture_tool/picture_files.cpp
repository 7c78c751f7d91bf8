#include "picture_tool/private/picture_files.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "loader/memory_image.h"
#include "picture_file/picture_file.h"
#include "platform/fault.h"
#include "picture_tool/private/host_files.h"
#include "picture_tool/private/picture_machine.h"

namespace picture_tool {
namespace {

// The one file on the tool's drive; DOS knows it by this name.
constexpr const char* kFileName = "PICTURE.PIC";

}  // namespace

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
        throw RefusedInput(std::string("it is no picture the show loads: it stops the machine: ") + fault.what());
    }
    if (failure) {
        const std::string problem = picture_file::ReadAsLoader(file).Problem();
        throw RefusedInput("it is no picture the show loads: " + *failure + (problem.empty() ? "" : "; " + problem));
    }
    display::ShownScreen screen = display::ReadShownScreen(pc.Machine());
    screen.cursor.visible = false;
    return screen;
}

PictureDrive::Saved PictureDrive::Save(std::vector<uint8_t> cells, const platform::TextMode& mode) {
    std::vector<std::string> notes = picture_file::MakeLoadable(cells, mode.columns);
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
