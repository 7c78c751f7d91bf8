#include "loader/memory_image.h"

#include <array>
#include <optional>
#include <string>

#include "files/file_layer.h"
#include "picture_file/picture_file.h"
#include "platform/end_of_file.h"
#include "runtime/run_error.h"

namespace loader {
namespace {

using files::FileRecord;
using files::OpenMode;
using picture_file::PayloadBytes;
using runtime::RaiseError;
using runtime::RunError;
using runtime::Runtime;

static_assert(picture_file::kRecordBytes == files::record_block::kBufferBytes,
              "the picture file is read in the file layer's records");

constexpr std::array<uint8_t, 3> kDefaultExtension = {'B', 'A', 'S'};

// The characters of a string descriptor in the data segment.
std::string NameText(Runtime& rt, uint16_t descriptor) {
    const platform::Memory& m = rt.machine.memory;
    const uint16_t segment = rt.frame.dataSegment;
    const uint16_t length = m.Read16(segment, descriptor);
    const uint16_t at = m.Read16(segment, static_cast<uint16_t>(descriptor + 2));
    std::string text;
    for (uint16_t i = 0; i < length; ++i) text += static_cast<char>(m.Read8(segment, static_cast<uint16_t>(at + i)));
    return text;
}

[[noreturn]] void CloseAndRaise(Runtime& rt, RunError code) {
    files::CloseFile(rt, kImageFileNumber);
    RaiseError(code);
}

// The steps the three services share: the name parsed, given "BAS" when it has no
// period, and opened as the services' file; a device is no memory image.
FileRecord& OpenImageFile(Runtime& rt, uint16_t nameDescriptor, OpenMode mode) {
    files::ParsedName name = files::ParseFileName(NameText(rt, nameDescriptor), files::NameFlavour::Open);
    if (!name.periodSeen) name.extension = kDefaultExtension;
    FileRecord& record = files::OpenFile(rt, kImageFileNumber, mode, name, 0);
    if (name.DeviceCode() < 0) CloseAndRaise(rt, RunError::BadFileName);
    return record;
}

// A header word, low byte first. The header is never tested for the end: a file that
// has its marker holds a whole first record, so the six bytes are always there.
uint16_t ReadWord(Runtime& rt, FileRecord& record) {
    const uint8_t low = files::ReadByte(rt, record).value_or(platform::kEndOfFileMark);
    const uint8_t high = files::ReadByte(rt, record).value_or(platform::kEndOfFileMark);
    return static_cast<uint16_t>(high << 8 | low);
}

void WriteWord(Runtime& rt, FileRecord& record, uint16_t word) {
    files::WriteByte(rt, record, static_cast<uint8_t>(word));
    files::WriteByte(rt, record, static_cast<uint8_t>(word >> 8));
}

void Load(Runtime& rt, uint16_t nameDescriptor, std::optional<uint16_t> offset) {
    FileRecord& record = OpenImageFile(rt, nameDescriptor, OpenMode::Input);
    const std::optional<uint8_t> marker = files::ReadByte(rt, record);
    if (!marker || *marker != picture_file::kMarker) CloseAndRaise(rt, RunError::BadFileMode);
    const uint16_t headerSegment = ReadWord(rt, record);
    const uint16_t headerOffset = ReadWord(rt, record);
    const uint16_t length = ReadWord(rt, record);

    const uint16_t segment = offset ? rt.frame.currentSegment : headerSegment;
    uint16_t at = offset.value_or(headerOffset);
    // Each byte goes to memory at once, so a picture in the video buffer draws itself
    // and a short file leaves what came before its end.
    for (uint32_t left = PayloadBytes(length); left > 0; --left) {
        const std::optional<uint8_t> byte = files::ReadByte(rt, record);
        if (!byte) CloseAndRaise(rt, RunError::InputPastEnd);
        rt.machine.memory.Write8(segment, at++, *byte);
    }
    files::CloseFile(rt, kImageFileNumber);
}

}  // namespace

void LoadMemoryImage(Runtime& rt, uint16_t nameDescriptor) { Load(rt, nameDescriptor, std::nullopt); }

void LoadMemoryImageAt(Runtime& rt, uint16_t nameDescriptor, uint16_t offset) { Load(rt, nameDescriptor, offset); }

void SaveMemoryImage(Runtime& rt, uint16_t nameDescriptor, uint16_t offset, uint16_t length) {
    FileRecord& record = OpenImageFile(rt, nameDescriptor, OpenMode::Output);
    const uint16_t segment = rt.frame.currentSegment;
    files::WriteByte(rt, record, picture_file::kMarker);
    WriteWord(rt, record, segment);
    WriteWord(rt, record, offset);
    WriteWord(rt, record, length);
    uint16_t at = offset;
    for (uint32_t left = PayloadBytes(length); left > 0; --left) {
        files::WriteByte(rt, record, rt.machine.memory.Read8(segment, at++));
    }
    // The close adds the end mark and writes the last record.
    files::CloseFile(rt, kImageFileNumber);
}

}  // namespace loader
