#include "files/file_layer.h"

#include <algorithm>
#include <array>

#include "console/screen.h"
#include "platform/bios_calls.h"
#include "platform/bios_data_area.h"
#include "platform/dos_calls.h"
#include "platform/dos_files.h"
#include "platform/end_of_file.h"
#include "runtime/run_error.h"

namespace files {
namespace {

using runtime::RaiseError;
using runtime::RunError;
using runtime::Runtime;
namespace int17 = platform::int17;
namespace int21 = platform::int21;

using platform::kEndOfFileMark;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDiskWidth = 255;
constexpr uint16_t kRandomRecordLength = 128;
constexpr uint16_t kRecordBytes = record_block::kBufferBytes;

// DOS's answers to a random read and write.
constexpr uint8_t kTransferred = 0x00;
constexpr uint8_t kPartialRecord = 0x03;
constexpr uint8_t kWriteDeviceError = 0x03;
constexpr uint8_t kWriteTooManyFiles = 0x05;

constexpr uint16_t Slot(DeviceSlot slot) { return static_cast<uint16_t>(1u << static_cast<int>(slot)); }

// Where a record's FCB lies for DOS: every block is in the data segment.
platform::FarAddress FcbOf(const Runtime& rt, const FileRecord& record) { return {rt.frame.dataSegment, record.Fcb()}; }

void SetTransferArea(Runtime& rt, const FileRecord& record) {
    int21::SetTransferArea(rt.machine, {rt.frame.dataSegment, record.Buffer()});
}

platform::Memory& Memory(Runtime& rt) { return rt.machine.memory; }

uint8_t BufferByte(Runtime& rt, const FileRecord& record, uint16_t at) {
    return Memory(rt).Read8(rt.frame.dataSegment, static_cast<uint16_t>(record.Buffer() + at));
}

uint16_t FcbAddress(const FileRecord& record, uint16_t field) { return static_cast<uint16_t>(record.Fcb() + field); }

// A double word of the record's FCB.
uint32_t FcbField32(Runtime& rt, const FileRecord& record, uint16_t field) {
    const platform::Memory& m = Memory(rt);
    const uint16_t at = FcbAddress(record, field);
    return m.Read16(rt.frame.dataSegment, at) | uint32_t{m.Read16(rt.frame.dataSegment, static_cast<uint16_t>(at + 2))}
                                                    << 16;
}

void SetRandomRecord(Runtime& rt, const FileRecord& record, uint32_t number) {
    const uint16_t at = FcbAddress(record, platform::fcb::kRandomRecord);
    Memory(rt).Write16(rt.frame.dataSegment, at, static_cast<uint16_t>(number));
    Memory(rt).Write16(rt.frame.dataSegment, static_cast<uint16_t>(at + 2), static_cast<uint16_t>(number >> 16));
}

void NextRandomRecord(Runtime& rt, const FileRecord& record) {
    SetRandomRecord(rt, record, FcbField32(rt, record, platform::fcb::kRandomRecord) + 1);
}

bool IsWritten(OpenMode mode) { return mode == OpenMode::Output || mode == OpenMode::Append; }

// A record for a new open: a spare one whose block is large enough, taken whole, or a
// new block from the top of string space, which then ends below it. Cleared, linked at
// the head of openFiles, its mode still dead.
FileRecord& ObtainRecord(Runtime& rt, uint8_t number, OpenMode mode, int8_t deviceCode, uint16_t recordLength) {
    FileLayerState& files = rt.files;
    runtime::RuntimeFrame& frame = rt.frame;
    const uint32_t needed = record_block::kFieldBuffer + (mode == OpenMode::Random ? recordLength : 0u);
    const auto spare = std::find_if(files.spareRecords.begin(), files.spareRecords.end(),
                                    [&](const FileRecord& r) { return r.blockSize >= needed; });
    if (spare != files.spareRecords.end()) {
        files.openFiles.splice(files.openFiles.begin(), files.spareRecords, spare);
    } else {
        // Strings stored so far lie at the bottom of string space.
        const uint32_t stringsEnd = uint32_t{frame.stringSpaceStart} + rt.input.stringSpaceUsed;
        if (frame.stringSpaceEnd < stringsEnd || frame.stringSpaceEnd - stringsEnd < needed) {
            RaiseError(RunError::OutOfMemory);
        }
        frame.stringSpaceEnd = static_cast<uint16_t>(frame.stringSpaceEnd - needed);
        FileRecord fresh;
        fresh.block = frame.stringSpaceEnd;
        fresh.blockSize = static_cast<uint16_t>(needed);
        files.openFiles.push_front(fresh);
    }
    FileRecord& record = files.openFiles.front();
    for (uint16_t i = 0; i < record.blockSize; ++i) {
        Memory(rt).Write8(frame.dataSegment, static_cast<uint16_t>(record.block + i), 0);
    }
    record = FileRecord{.number = number,
                        .blockSize = record.blockSize,
                        .block = record.block,
                        .deviceCode = deviceCode,
                        .width = kDiskWidth,
                        .recordLength = recordLength};
    return record;
}

// Output and append: the FCB's drive made actual, and no other open record of the
// same file.
void ClaimFile(Runtime& rt, FileRecord& record) {
    platform::Memory& m = Memory(rt);
    const uint16_t segment = rt.frame.dataSegment;
    if (m.Read8(segment, record.Fcb()) == 0) {
        m.Write8(segment, record.Fcb(), static_cast<uint8_t>(int21::CurrentDrive(rt.machine) + 1));
    }
    const auto sameFile = [&](const FileRecord& other) {
        if (&other == &record || other.mode == OpenMode::Dead || other.deviceCode < 0) return false;
        for (uint16_t i = 0; i < 1 + platform::fcb::kNameBytes; ++i) {
            if (m.Read8(segment, static_cast<uint16_t>(other.Fcb() + i)) !=
                m.Read8(segment, static_cast<uint16_t>(record.Fcb() + i))) {
                return false;
            }
        }
        return true;
    };
    if (std::any_of(rt.files.openFiles.begin(), rt.files.openFiles.end(), sameFile)) {
        RaiseError(RunError::FileAlreadyOpen);
    }
}

void CreateFile(Runtime& rt, const FileRecord& record) {
    if (int21::CreateFile(rt.machine, FcbOf(rt, record)) == int21::kFailed) RaiseError(RunError::TooManyFiles);
}

// Append goes on where the file's data ends: in its last record, before an end mark.
void PositionAtEnd(Runtime& rt, FileRecord& record) {
    const uint32_t size = FcbField32(rt, record, platform::fcb::kFileSize);
    if (size == 0) return;
    const uint32_t last = (size - 1) / kRecordBytes;
    SetRandomRecord(rt, record, last);
    ReadRecord(rt, record);
    SetRandomRecord(rt, record, last);
    const auto valid = static_cast<uint16_t>(std::min<uint32_t>(size - last * kRecordBytes, kRecordBytes));
    uint16_t kept = 0;
    while (kept < valid && BufferByte(rt, record, kept) != kEndOfFileMark) ++kept;
    record.bufferCount = static_cast<uint8_t>(kept);
    record.bufferRemaining = 0;
}

FileRecord& DiskOpen(Runtime& rt, uint8_t number, OpenMode mode, const ParsedName& name, uint16_t recordLength) {
    if (mode == OpenMode::Random && recordLength == 0) recordLength = kRandomRecordLength;
    FileRecord& record = ObtainRecord(rt, number, mode, name.DeviceCode(), recordLength);
    platform::Memory& m = Memory(rt);
    const uint16_t segment = rt.frame.dataSegment;
    m.Write8(segment, record.Fcb(), name.drive);
    for (std::size_t i = 0; i < name.name.size(); ++i) {
        m.Write8(segment, FcbAddress(record, static_cast<uint16_t>(platform::fcb::kName + i)), name.name[i]);
    }
    for (std::size_t i = 0; i < name.extension.size(); ++i) {
        m.Write8(segment, FcbAddress(record, static_cast<uint16_t>(platform::fcb::kExtension + i)), name.extension[i]);
    }
    SetTransferArea(rt, record);

    if (mode == OpenMode::Output) {
        ClaimFile(rt, record);
        (void)int21::DeleteFile(rt.machine, FcbOf(rt, record));
        CreateFile(rt, record);
    } else {
        if (mode == OpenMode::Append) ClaimFile(rt, record);
        if (int21::OpenFile(rt.machine, FcbOf(rt, record)) == int21::kFailed) {
            // Append to a file that is not there writes a new one; random makes one.
            if (mode == OpenMode::Input) RaiseError(RunError::FileNotFound);
            if (mode == OpenMode::Append) mode = OpenMode::Output;
            CreateFile(rt, record);
        }
    }

    record.mode = mode;
    m.Write16(segment, FcbAddress(record, platform::fcb::kRecordSize), kRecordBytes);
    if (mode == OpenMode::Input) ReadRecord(rt, record);
    if (mode == OpenMode::Append) PositionAtEnd(rt, record);
    return record;
}

void DiskClose(Runtime& rt, FileRecord& record) {
    if (IsWritten(record.mode)) {
        // The end mark always leaves something in the buffer to write.
        WriteByte(rt, record, kEndOfFileMark);
        WriteRecord(rt, record);
    }
    SetTransferArea(rt, record);
    (void)int21::CloseFile(rt.machine, FcbOf(rt, record));
}

// A named device's open takes the modes the device accepts, and makes no DOS call.
FileRecord& DeviceOpen(Runtime& rt, uint8_t number, OpenMode mode, const ParsedName& name, uint16_t recordLength) {
    const Device& device = *DeviceOf(name.DeviceCode());
    if ((device.acceptedModes & static_cast<uint8_t>(mode)) == 0) RaiseError(RunError::BadFileMode);
    FileRecord& record = ObtainRecord(rt, number, mode, name.DeviceCode(), recordLength);
    record.mode = mode == OpenMode::Random && device.randomAsOutput ? OpenMode::Output : mode;
    return record;
}

// A named device has nothing to finish before its record goes to the spare ones.
void DeviceClose(Runtime&, FileRecord&) {}

// The screen device writes as the console does.
void ScreenWrite(Runtime& rt, FileRecord&, uint8_t code) { console::ConsolePutChar(rt, code); }

// A printer gets the character through the BIOS; its status is not looked at.
void PrinterWrite(Runtime& rt, FileRecord& record, uint8_t code) {
    int17::PrintCharacter(rt.machine, DeviceOf(record.deviceCode)->printer, code);
}

constexpr uint16_t kEverySlot = (1u << kDeviceSlots) - 1;

// The disk fills every slot; the keyboard reads; the screen and the printers write.
constexpr DeviceOperations kDiskOperations{kEverySlot, DiskOpen, DiskClose, WriteByte};
constexpr DeviceOperations kKeyboardOperations{
    Slot(DeviceSlot::Open) | Slot(DeviceSlot::Close) | Slot(DeviceSlot::PutBack) | Slot(DeviceSlot::ReadCharacter),
    DeviceOpen, DeviceClose, nullptr};
constexpr uint16_t kWritingDeviceSlots = Slot(DeviceSlot::Open) | Slot(DeviceSlot::Close) | Slot(DeviceSlot::SetWidth) |
                                         Slot(DeviceSlot::WriteCharacter) | Slot(DeviceSlot::CurrentColumn) |
                                         Slot(DeviceSlot::Width);
constexpr DeviceOperations kScreenOperations{kWritingDeviceSlots, DeviceOpen, DeviceClose, ScreenWrite};
constexpr DeviceOperations kPrinterOperations{kWritingDeviceSlots, DeviceOpen, DeviceClose, PrinterWrite};

// The tables of the named devices, in the order of the DeviceTable; the cassette and
// the serial ports have none in this program.
constexpr std::array<const DeviceOperations*, kDeviceTable.size()> kNamedDeviceOperations = {
    &kKeyboardOperations,  // KYBD
    &kScreenOperations,    // SCRN
    nullptr,               // CAS1
    nullptr,               // COM1
    nullptr,               // COM2
    &kPrinterOperations,   // LPT1
    &kPrinterOperations,   // LPT2
    &kPrinterOperations,   // LPT3
};
static_assert(kNamedDeviceOperations.size() == 8);

// The table of a device code, or none when the device is not there.
const DeviceOperations* TableOf(const Runtime& rt, int8_t deviceCode) {
    if (deviceCode >= 0) return &kDiskOperations;
    const Device* device = DeviceOf(deviceCode);
    if (!device) return nullptr;
    const bool present = device->availability == Availability::Always ||
                         (device->availability == Availability::Printer && rt.files.printerPresent[device->printer]);
    return present ? kNamedDeviceOperations[static_cast<std::size_t>(device - kDeviceTable.data())] : nullptr;
}

// Random files read and write their field buffer, which ends at the record length.
uint16_t FieldByteAddress(FileRecord& record) {
    if (record.fieldPosition >= record.recordLength) RaiseError(RunError::FieldOverflow);
    return static_cast<uint16_t>(record.FieldBuffer() + record.fieldPosition++);
}

}  // namespace

const DeviceOperations& OperationsFor(const Runtime& rt, int8_t deviceCode, DeviceSlot slot) {
    const DeviceOperations* table = TableOf(rt, deviceCode);
    if (!table) RaiseError(RunError::DeviceUnavailable);
    if ((table->filledSlots & Slot(slot)) == 0) RaiseError(RunError::IllegalFunctionCall);
    return *table;
}

FileRecord& OpenFile(Runtime& rt, uint8_t number, OpenMode mode, const ParsedName& name, uint16_t recordLength) {
    if (FindFile(rt, number)) RaiseError(RunError::FileAlreadyOpen);
    return OperationsFor(rt, name.DeviceCode(), DeviceSlot::Open).open(rt, number, mode, name, recordLength);
}

FileRecord* FindFile(Runtime& rt, uint16_t number) {
    std::list<FileRecord>& open = rt.files.openFiles;
    const auto found = std::find_if(open.begin(), open.end(), [&](const FileRecord& r) { return r.number == number; });
    if (found == open.end()) return nullptr;
    if (found->mode == OpenMode::Dead) {
        rt.files.spareRecords.splice(rt.files.spareRecords.begin(), open, found);
        return nullptr;
    }
    return &*found;
}

void ReadRecord(Runtime& rt, FileRecord& record) {
    ++record.recordCounter;
    for (uint16_t i = 0; i < kRecordBytes; ++i) {
        Memory(rt).Write8(rt.frame.dataSegment, static_cast<uint16_t>(record.Buffer() + i), 0);
    }
    SetTransferArea(rt, record);
    const uint8_t result = int21::RandomRead(rt.machine, FcbOf(rt, record));
    NextRandomRecord(rt, record);
    const bool read = result == kTransferred || result == kPartialRecord;
    record.bufferCount = read ? kRecordBytes : 0;
    record.bufferRemaining = record.bufferCount;
}

std::optional<uint8_t> ReadByte(Runtime& rt, FileRecord& record) {
    if (IsWritten(record.mode)) RaiseError(RunError::BadFileMode);
    if (record.mode == OpenMode::Random) {
        return Memory(rt).Read8(rt.frame.dataSegment, FieldByteAddress(record));
    }
    if (record.bufferRemaining == 0) {
        if (record.bufferCount == 0) return std::nullopt;
        ReadRecord(rt, record);
        if (record.bufferCount == 0) return std::nullopt;
        if (BufferByte(rt, record, 0) == kEndOfFileMark) {
            record.bufferCount = 0;
            record.bufferRemaining = 0;
            return std::nullopt;
        }
    }
    const uint8_t byte = BufferByte(rt, record, static_cast<uint16_t>(record.bufferCount - record.bufferRemaining));
    --record.bufferRemaining;
    return byte;
}

void WriteByte(Runtime& rt, FileRecord& record, uint8_t byte) {
    if (record.mode == OpenMode::Input) RaiseError(RunError::BadFileMode);
    if (record.mode == OpenMode::Random) {
        Memory(rt).Write8(rt.frame.dataSegment, FieldByteAddress(record), byte);
    } else {
        if (record.bufferCount == kRecordBytes) WriteRecord(rt, record);
        Memory(rt).Write8(rt.frame.dataSegment, static_cast<uint16_t>(record.Buffer() + record.bufferCount), byte);
        ++record.bufferCount;
    }
    if (byte == kCarriageReturn) {
        record.column = 0;
    } else if (byte >= kFirstPrintable) {
        ++record.column;
    }
}

void WriteRecord(Runtime& rt, FileRecord& record) {
    record.bufferCount = 0;
    SetTransferArea(rt, record);
    const uint8_t result = int21::RandomWrite(rt.machine, FcbOf(rt, record));
    NextRandomRecord(rt, record);
    switch (result) {
        case kTransferred: ++record.recordCounter; return;
        case kWriteDeviceError: RaiseError(RunError::DeviceIoError);
        case kWriteTooManyFiles: RaiseError(RunError::TooManyFiles);
        default:
            // The file is given up: its record stays dead until its number is looked up.
            record.mode = OpenMode::Dead;
            (void)int21::CloseFile(rt.machine, FcbOf(rt, record));
            RaiseError(RunError::DiskFull);
    }
}

void CloseFile(Runtime& rt, uint16_t number) {
    FileRecord* record = FindFile(rt, number);
    if (!record) return;
    OperationsFor(rt, record->deviceCode, DeviceSlot::Close).close(rt, *record);
    std::list<FileRecord>& open = rt.files.openFiles;
    const auto at = std::find_if(open.begin(), open.end(), [&](const FileRecord& r) { return &r == record; });
    rt.files.spareRecords.splice(rt.files.spareRecords.begin(), open, at);
}

void WriteCharacter(Runtime& rt, uint8_t number, uint8_t code) {
    FileRecord* record = FindFile(rt, number);
    if (!record) RaiseError(RunError::BadFileNumber);
    OperationsFor(rt, record->deviceCode, DeviceSlot::WriteCharacter).writeCharacter(rt, *record, code);
}

void WriteNewLine(Runtime& rt, uint8_t number) {
    WriteCharacter(rt, number, kCarriageReturn);
    // The devices make a new line of the CR alone; a disk file keeps lines as CR and LF.
    const FileRecord* record = FindFile(rt, number);
    if (record && record->deviceCode >= 0) WriteCharacter(rt, number, kLineFeed);
}

void CloseAllFiles(Runtime& rt) {
    while (!rt.files.openFiles.empty()) CloseFile(rt, rt.files.openFiles.front().number);
}

void StartDevices(Runtime& rt) {
    platform::Memory& m = Memory(rt);
    // The devices decide from the last to the first; only the printers have anything
    // to decide.
    for (auto device = kDeviceTable.rbegin(); device != kDeviceTable.rend(); ++device) {
        if (device->availability != Availability::Printer) continue;
        const uint16_t port = m.Read16(platform::bda::kSegment,
                                       static_cast<uint16_t>(platform::bda::kPrinterPorts + 2 * device->printer));
        rt.files.printerPresent[device->printer] = port != 0;
        if (port == 0) continue;
        int17::InitialisePrinter(rt.machine, device->printer);
    }
}

void EndDevices(Runtime&) {}

}  // namespace files
