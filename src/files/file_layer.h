#pragma once

#include <cstdint>
#include <optional>

#include "files/file_names.h"
#include "runtime/file_state.h"
#include "runtime/runtime.h"

namespace files {

// The run-time's file layer: open files with their records and buffers, bytes moved
// through those buffers in 128-byte records by DOS's FCB calls, and the named devices.
// Every failure is raised as a RunError; a DOS critical error reaches the program's
// CriticalErrorHook through INT 24h in the middle of the call that met it.

// The twelve operations of a device's table, in slot order.
enum class DeviceSlot : uint8_t {
    EndOfFileTest,
    Position,
    Length,
    Close,
    SetWidth,
    RecordTransfer,
    Open,
    PutBack,
    ReadCharacter,
    WriteCharacter,
    CurrentColumn,
    Width,
};
inline constexpr int kDeviceSlots = 12;

// A device's table of operations: which slots it fills, and the ones that this program
// calls through the table: open, close, and the character output of a file or device
// made the current output. The other filled slots serve the general file statements,
// which this program has none of.
struct DeviceOperations {
    uint16_t filledSlots;  // bit n: slot n
    FileRecord& (*open)(runtime::Runtime& rt, uint8_t number, OpenMode mode, const ParsedName& name,
                        uint16_t recordLength);
    void (*close)(runtime::Runtime& rt, FileRecord& record);
    void (*writeCharacter)(runtime::Runtime& rt, FileRecord& record, uint8_t code);
};

// The table that serves `slot` for a device code: raises 68 "Device Unavailable" for
// a device that is not there, 5 "Illegal function call" for a slot it leaves empty.
const DeviceOperations& OperationsFor(const runtime::Runtime& rt, int8_t deviceCode, DeviceSlot slot);

// Opens `name` as file `number` and links its record at the head of openFiles. A
// random open with record length 0 gets 128. An input open has read the first record.
// Raises 55 for a number or (output, append) a file already open, 68, 54 for a mode the
// device refuses, 7 when no memory is left for the record, 53 for a missing input file,
// 67 when a create fails. A failed open leaves its record dead in openFiles.
FileRecord& OpenFile(runtime::Runtime& rt, uint8_t number, OpenMode mode, const ParsedName& name,
                     uint16_t recordLength);

// The open record of a file number, or none. A dead record met on the way is moved to
// the spare records.
[[nodiscard]] FileRecord* FindFile(runtime::Runtime& rt, uint16_t number);

// The next byte of an input file, or none at end of file. 1Ah ends the file only as
// the first byte of a record after the first. Random files give the bytes of their
// field buffer.
[[nodiscard]] std::optional<uint8_t> ReadByte(runtime::Runtime& rt, FileRecord& record);
void WriteByte(runtime::Runtime& rt, FileRecord& record, uint8_t byte);

// One character to the file or device open as `number`, through its device's
// write-character operation; the console's output when the current output is a file.
// Raises 52 "Bad file number" when nothing is open under the number.
void WriteCharacter(runtime::Runtime& rt, uint8_t number, uint8_t code);
// The end of a line to the file or device open as `number`: CR, and LF after it for a
// disk file.
void WriteNewLine(runtime::Runtime& rt, uint8_t number);

// One 128-byte record between the record's buffer and the disk, at the random record
// number, which then advances.
void ReadRecord(runtime::Runtime& rt, FileRecord& record);
void WriteRecord(runtime::Runtime& rt, FileRecord& record);

// Closes file `number` through its device and keeps its record for reuse; nothing
// happens when the number is not open. An output file gets its end mark 1Ah.
void CloseFile(runtime::Runtime& rt, uint16_t number);
// Closes every open file, newest first.
void CloseAllFiles(runtime::Runtime& rt);

// Decides once which printers are there, and initialises each of them.
void StartDevices(runtime::Runtime& rt);
// The end of the program's devices: none of them has anything to do.
void EndDevices(runtime::Runtime& rt);

}  // namespace files
