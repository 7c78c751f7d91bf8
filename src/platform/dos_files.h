#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

class Machine;

// The file control block, 37 bytes in the caller's memory, by byte offset: what the
// program fills in before a call and what DOS keeps in it while the file is open.
//
//   byte | size  | field
//   -----+-------+-----------------------------------------------------------
//   00h  | 1     | drive: 0 the default drive, 1 = A: ... 26 = Z:
//   01h  | 8     | name, blank-filled
//   09h  | 3     | extension, blank-filled
//   0Ch  | word  | current block: record / 128
//   0Eh  | word  | record size in bytes; 0 counts as 128
//   10h  | dword | file size
//   14h  | word  | date of the last change (see FcbDate)
//   16h  | word  | time of the last change (see FcbTime)
//   18h  | 8     | DOS's own; its open file in the first word
//   20h  | 1     | current record: record % 128
//   21h  | dword | random record number; three bytes with records of 64 or more
namespace fcb {
inline constexpr uint16_t kDrive = 0x00;
inline constexpr uint16_t kName = 0x01;
inline constexpr uint16_t kExtension = 0x09;
inline constexpr uint16_t kCurrentBlock = 0x0C;
inline constexpr uint16_t kRecordSize = 0x0E;
inline constexpr uint16_t kFileSize = 0x10;
inline constexpr uint16_t kDate = 0x14;
inline constexpr uint16_t kTime = 0x16;
inline constexpr uint16_t kHandle = 0x18;
inline constexpr uint16_t kReservedBytes = 8;
inline constexpr uint16_t kCurrentRecord = 0x20;
inline constexpr uint16_t kRandomRecord = 0x21;
inline constexpr uint16_t kSize = 37;
inline constexpr uint16_t kNameBytes = 11;  // name and extension
static_assert(kName == kDrive + 1 && kExtension == kName + 8 && kCurrentBlock == kExtension + 3);
static_assert(kRecordSize == kCurrentBlock + 2 && kFileSize == kRecordSize + 2 && kDate == kFileSize + 4);
static_assert(kTime == kDate + 2 && kHandle == kTime + 2 && kCurrentRecord == kHandle + kReservedBytes);
static_assert(kRandomRecord == kCurrentRecord + 1 && kSize == kRandomRecord + 4 && kNameBytes == 8 + 3);
}  // namespace fcb

// The date word of an FCB:
//
//   bits | field
//   -----+---------------------
//   15-9 | year - 1980, 0-127
//   8-5  | month, 1-12
//   4-0  | day, 1-31
struct FcbDate {
    uint16_t yearsSince1980 = 0;
    uint8_t month = 1;
    uint8_t day = 1;

    [[nodiscard]] constexpr uint16_t Word() const {
        return static_cast<uint16_t>((yearsSince1980 & 0x7F) << 9 | (month & 0x0F) << 5 | (day & 0x1F));
    }
};
static_assert(FcbDate{46, 12, 22}.Word() == 0x5D96);

// The time word of an FCB:
//
//   bits  | field
//   ------+----------------------
//   15-11 | hours, 0-23
//   10-5  | minutes, 0-59
//   4-0   | seconds / 2, 0-29
struct FcbTime {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;

    [[nodiscard]] constexpr uint16_t Word() const {
        return static_cast<uint16_t>((hours & 0x1F) << 11 | (minutes & 0x3F) << 5 | (seconds / 2 & 0x1F));
    }
};
static_assert(FcbTime{23, 59, 59}.Word() == 0xBF7D);

// An FCB's name and extension, blank-filled.
using FcbName = std::array<uint8_t, fcb::kNameBytes>;

// The 8.3 name of a host file name, upper case and blank-filled, when it has one: one
// to eight name characters, then optionally a period and one to three more.
[[nodiscard]] std::optional<FcbName> ShortNameOf(std::string_view hostName);

// An FCB name's two parts, each without the blanks that fill it: "DEMO1" and "PIC" of
// "DEMO1   PIC".
struct FcbNameParts {
    std::string base;
    std::string extension;

    // "DEMO1.PIC", or the base alone when there is no extension.
    [[nodiscard]] std::string Joined() const { return extension.empty() ? base : base + "." + extension; }
};
[[nodiscard]] FcbNameParts SplitFcbName(const FcbName& name);

// A file that the machine's configuration holds in memory on a drive that is a host
// directory, under a DOS name. DOS finds it in place of the directory's file of that
// name (an FCB name in any case matches it) and reads it in records as it reads any
// file. It is read-only: a write is refused as the host refuses a write to a file it
// protects, and create and delete pass it by, as DOS does a read-only file.
struct MemoryFile {
    uint8_t drive = 2;  // 0 = A:, so C: is 2
    FcbName name{};     // as ShortNameOf gives it
    std::vector<uint8_t> bytes{};
    std::time_t modified = 0;  // the time of the last change, for the FCB's date and time
    // What the bytes are, for a person: the host file they were read or made from.
    std::string origin{};
};

// The critical errors DOS reports through INT 24h, by the code in the low byte of DI.
enum class CriticalError : uint8_t {
    WriteProtected = 0x00,  // the host refused a write
    DriveNotReady = 0x02,   // the drive's directory is missing or cannot be read
    GeneralFailure = 0x0C,  // any other failure of the host
};

// DOS's file calls by file control block, on drives that are host directories.
//
// An FCB name is matched without regard to case against the 8.3 names of the regular
// files in the drive's directory (host names that are no 8.3 name, and symbolic links,
// are not seen) and of the drive's memory files, which stand in for a directory's file
// of the same name. A memory file is seen only while the directory can be listed, as
// a disk's files are only while it is in the drive. A path is only ever the drive's
// directory and one directory entry: either a name the listing gave, or for a new file
// a name made of the FCB's name characters, which cannot hold a separator or a period.
// So no FCB name reaches outside its directory, and none is a memory file's path.
//
// Each open FCB has a host file of its own, found through DOS's reserved bytes of the
// FCB. Records move as whole blocks through the host file's buffer: reads are served
// from it, and a write is flushed at once so that a full disk or a refused write is
// reported by the call that met it. When the host fails, DOS raises INT 24h; if the
// handler answers retry, the step runs again; fail (what DOS's own handler answers)
// fails the call; abort ends the program.
class FcbFiles {
public:
    explicit FcbFiles(Machine& machine);
    ~FcbFiles();
    FcbFiles(const FcbFiles&) = delete;
    FcbFiles& operator=(const FcbFiles&) = delete;

    // INT 21h AH=0Fh: open file. DS:DX points at an unopened FCB (drive, name and
    // extension; '?' matches any character). Returns AL=00h with the FCB's drive set to
    // the actual drive, current block 0, record size 128, file size, date and time;
    // AL=FFh when no file matches or the drive does not exist.
    void OpenFile(Registers& r);
    // INT 21h AH=10h: close file. DS:DX points at an opened FCB. Returns AL=00h, or
    // AL=FFh when the FCB names no open file.
    void CloseFile(Registers& r);
    // INT 21h AH=13h: delete file. DS:DX points at an unopened FCB ('?' matches any
    // character). Returns AL=00h when one or more files went, AL=FFh when none matched.
    void DeleteFile(Registers& r);
    // INT 21h AH=16h: create file. DS:DX points at an unopened FCB. Truncates the file
    // that matches, or makes a new one with the FCB's name; opens it as AH=0Fh does.
    // Returns AL=00h, or AL=FFh when the name cannot be a file's (blank, '?', a blank
    // or a character DOS refuses in it), the drive does not exist or the directory is full.
    void CreateFile(Registers& r);
    // INT 21h AH=19h: get current drive. Returns AL = the default drive, 0 = A:.
    void GetCurrentDrive(Registers& r);
    // INT 21h AH=1Ah: set disk transfer address to DS:DX.
    void SetDiskTransferAddress(Registers& r);
    // INT 21h AH=21h: random read. DS:DX points at an opened FCB; reads the record its
    // random record field names into the disk transfer area, and sets current block
    // and record to it. Returns AL=00h a whole record; 01h no data (end of file); 02h the
    // record would run past the end of the transfer area's segment (nothing read); 03h a
    // partial last record, filled up with zeros; FFh the FCB names no open file.
    void RandomRead(Registers& r);
    // INT 21h AH=22h: random write. DS:DX points at an opened FCB; writes the disk
    // transfer area as the record its random record field names, and sets current block
    // and record to it. Returns AL=00h written (the file size grows to hold it); 01h
    // disk full; 02h the record would run past the end of the segment (nothing
    // written); FFh the FCB names no open file.
    void RandomWrite(Registers& r);

    // Closes every host file the program left open.
    void CloseAll();

    // The last open (AH=0Fh): what it looked for, the file it found and, when it
    // failed, why, so that the host can tell a person where the file was looked for
    // and what was wrong with it.
    struct OpenAttempt {
        enum class Failure : uint8_t {
            NoSuchDrive,    // the drive is no host directory
            DriveNotReady,  // the drive's directory cannot be listed
            NotFound,       // no file of the name in the directory
            Unreadable,     // found, but the host refused to open it
        };
        uint8_t drive = 0;                // 1 = A:
        FcbName name{};                   // as the FCB held it
        std::filesystem::path directory;  // the drive's; empty for NoSuchDrive
        std::string hostName;             // the file found in the directory; empty when none was
        // The file found when it is one of the configuration's memory files.
        const MemoryFile* memoryFile = nullptr;
        std::optional<Failure> failure;  // none: the file was opened
    };
    [[nodiscard]] const std::optional<OpenAttempt>& LastOpen() const { return lastOpen_; }

    [[nodiscard]] FarAddress DiskTransferAddress() const { return transferArea_; }
    [[nodiscard]] std::size_t OpenHostFiles() const;

private:
    // A host failure as DOS reports it to the critical-error handler.
    struct HostFailure {
        CriticalError error;
        bool writing;
        bool inDirectory;  // the directory rather than the file's data
    };
    using Step = std::function<std::optional<HostFailure>()>;

    struct StreamCloser {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };
    // An open file: a host file's stream, or one of the configuration's memory files.
    struct HostFile {
        std::unique_ptr<std::FILE, StreamCloser> stream;
        const MemoryFile* memory = nullptr;
        uint8_t drive = 0;  // 1 = A:
        FcbName name{};     // the FCB's, upper case
        bool writable = false;
        uint64_t position = 0;  // where the stream stands
        bool lastWasRead = false;
    };
    // A file of a drive: one of its directory's, or a memory file in its place.
    struct DirectoryEntry {
        std::string hostName;  // for a memory file its DOS name, which names no host file
        FcbName shortName;     // upper case, blank-filled
        const MemoryFile* memory = nullptr;
    };

    // The drive an FCB names, 1 = A:, the default drive for 0; DriveOf only when
    // the drive is a host directory.
    [[nodiscard]] uint8_t DriveNamedBy(FarAddress block) const;
    [[nodiscard]] std::optional<uint8_t> DriveOf(FarAddress block) const;
    [[nodiscard]] FcbName NameOf(FarAddress block) const;
    [[nodiscard]] const std::filesystem::path& DirectoryOf(uint8_t drive) const;
    std::optional<HostFailure> List(uint8_t drive, std::vector<DirectoryEntry>& entries) const;
    std::optional<HostFailure> Open(uint8_t drive, const std::string& hostName, bool create, HostFile& file) const;
    // Reads up to `record`'s size from `offset` of the file into `record`, counting
    // the bytes in `got`.
    static std::optional<HostFailure> ReadAt(HostFile& file, uint64_t offset, std::span<uint8_t> record,
                                             std::size_t& got);
    // The drive an FCB names, its name and the drive directory's entries; none when the
    // drive does not exist or its listing failed.
    struct Listing {
        uint8_t drive;
        FcbName pattern;
        std::vector<DirectoryEntry> entries;
    };
    std::optional<Listing> ListDrive(FarAddress block);
    HostFile* OpenedBy(FarAddress block);
    void Opened(FarAddress block, uint8_t drive, const FcbName& name, HostFile file);
    // Runs `step` until it succeeds or the critical-error handler gives up on it;
    // false when the call fails.
    bool Persist(uint8_t drive, const Step& step);
    // The random record field and the current block and record set from it; nothing
    // when the record would wrap the transfer area's segment.
    std::optional<uint64_t> RecordOffset(FarAddress block, uint16_t recordSize);
    // What a random read or write of the FCB at DS:DX moves: its host file, the record
    // size and the record's offset in the file. Nothing, with the result in AL, when
    // the FCB names no open file or the record would wrap the transfer area.
    struct RandomTransfer {
        HostFile* file;
        uint16_t recordSize;
        uint64_t offset;
    };
    std::optional<RandomTransfer> BeginRandomTransfer(Registers& r);

    Machine& machine_;
    FarAddress transferArea_;
    std::vector<std::optional<HostFile>> files_;  // an FCB's handle is its index plus one
    std::optional<OpenAttempt> lastOpen_;
};

}  // namespace platform
