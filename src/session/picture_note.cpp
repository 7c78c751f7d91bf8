#include "session/picture_note.h"

#include <system_error>
#include <vector>

#include "picture_file/picture_file.h"
#include "platform/bios_data_area.h"
#include "platform/dos_files.h"
#include "platform/text_modes.h"
#include "platform/whole_file.h"
#include "runtime/low_memory.h"
#include "session/host_text.h"

namespace session {
namespace {

using Attempt = platform::FcbFiles::OpenAttempt;

std::string Upper(std::string text) {
    for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// "DEMO1.PIC" for the FCB's "demo1   pic".
std::string DosName(const platform::FcbName& name) { return Upper(platform::SplitFcbName(name).Joined()); }

// What stands in the directory under the DOS name when DOS found no file there: a
// directory, a FIFO... which DOS does not open. Empty when nothing of the name is.
std::string WhatStandsThere(const std::filesystem::path& directory, const platform::FcbName& name,
                            std::string& hostName) {
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        const std::optional<platform::FcbName> shortName = platform::ShortNameOf(entry);
        if (!shortName || DosName(*shortName) != DosName(name)) continue;
        hostName = entry;
        std::error_code ignored;
        switch (it->symlink_status(ignored).type()) {
            case std::filesystem::file_type::directory: return "it is a directory";
            case std::filesystem::file_type::fifo: return "it is a FIFO, which DOS does not open";
            case std::filesystem::file_type::socket: return "it is a socket, which DOS does not open";
            case std::filesystem::file_type::block:
            case std::filesystem::file_type::character: return "it is a device, which DOS does not open";
            case std::filesystem::file_type::symlink:
                return "it is a symbolic link that leads to no file in its directory";
            default: return "DOS cannot open it";
        }
    }
    return {};
}

// What is wrong with the picture file at `path` as the loader reads it; empty when
// nothing is.
std::string WhatIsWrongWithThePictureAt(const std::filesystem::path& path) {
    try {
        return picture_file::ReadAsLoader(platform::ReadWholeFile(path)).Problem();
    } catch (const platform::UnreadableFile& e) {
        return e.what();
    }
}

// The colour adapter's buffer, B800:0000 to the end of the segment's 32 KiB.
constexpr std::size_t kColourBufferBytes = 0x8000;

}  // namespace

std::optional<std::string> NoteOnUnseenPictures(const platform::Machine& machine) {
    if (platform::bda::VideoMode(machine.memory) != platform::kMonochromeMode) return std::nullopt;
    // Only a memory image writes there: the BIOS of mode 7 draws at B000h.
    for (std::size_t offset = 0; offset < kColourBufferBytes; ++offset) {
        if (machine.memory.Read8(platform::kColourBufferSegment, static_cast<uint16_t>(offset)) != 0) {
            return "the pictures were loaded at B800h, the colour adapter's buffer, which mode 7 does not show; "
                   "they show in --video-mode 3, and slideshow-picture make --video-mode 7 makes pictures for mode 7";
        }
    }
    return std::nullopt;
}

std::string PictureNote::Text(const display::GlyphSet& glyphs) const {
    const std::string dos = GlyphText(dosPath, glyphs);
    if (hostPath.empty()) return dos + ": " + problem;
    return dos + " is " + EscapedText(hostPath, glyphs.IsUtf8()) + ": " + problem;
}

std::optional<PictureNote> NoteOnPictures(const platform::Machine& machine, const Ending& ending) {
    // A picture that cannot be opened or is no picture ends the program with an
    // error report. Only the loader opens files, so the last file opened is the
    // picture, which is what ended the run when it is not whole; a break, or an error
    // of a later line, ends it after a picture that is.
    const std::optional<Attempt>& attempt = machine.dos.Files().LastOpen();
    if (ending.stop != Ending::Stop::Exit || !attempt ||
        machine.memory.Read8(0, runtime::low_memory::kEndStatus) != runtime::low_memory::kEndStatusError) {
        return std::nullopt;
    }
    const char letter = static_cast<char>('A' + attempt->drive - 1);
    const std::string name = DosName(attempt->name);
    PictureNote note;
    note.drive = attempt->drive;
    note.dosPath = std::string(1, letter) + ":\\" + name;
    if (attempt->failure == Attempt::Failure::NoSuchDrive) {
        note.problem = std::string("drive ") + letter + ": is no directory";
        note.elsewhere = true;
        return note;
    }
    // A memory file is what it was made from, for the person who gave it.
    if (const platform::MemoryFile* file = attempt->memoryFile) {
        note.problem = picture_file::ReadAsLoader(file->bytes).Problem();
        note.hostPath = file->origin;
        if (note.problem.empty()) return std::nullopt;
        return note;
    }
    const std::filesystem::path directory = std::filesystem::absolute(attempt->directory).lexically_normal();
    // Looked for in any case of letters; a name not found as it is most likely written.
    std::string hostName = attempt->hostName.empty() ? Lower(name) : attempt->hostName;
    if (!attempt->failure) {
        note.problem = WhatIsWrongWithThePictureAt(directory / hostName);
        if (note.problem.empty()) return std::nullopt;
    } else if (*attempt->failure == Attempt::Failure::DriveNotReady) {
        note.problem = "its directory cannot be read";
        note.elsewhere = true;
    } else if (*attempt->failure == Attempt::Failure::NotFound) {
        note.problem = WhatStandsThere(directory, attempt->name, hostName);
        note.elsewhere = note.problem.empty();
        if (note.elsewhere) note.problem = "not found";
    } else {
        note.problem = "it cannot be read";
    }
    note.hostPath = (directory / hostName).string();
    return note;
}

}  // namespace session
