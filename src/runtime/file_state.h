#pragma once

#include <array>
#include <cstdint>
#include <list>

#include "platform/dos_files.h"

namespace files {

// How a file is open: one bit a mode. A record whose mode is Dead belongs to an open
// that failed, or to a file given up after "Disk full".
enum class OpenMode : uint8_t { Dead = 0, Input = 1, Output = 2, Random = 4, Append = 8 };

// A record's block in the data segment holds what DOS must see in memory: the file
// control block, the 128-byte buffer that is the disk transfer area of every transfer
// of the file, and for a random file the field buffer of its record length.
namespace record_block {
inline constexpr uint16_t kFcb = 0;
inline constexpr uint16_t kFcbBytes = 37;
inline constexpr uint16_t kBuffer = kFcb + kFcbBytes;
inline constexpr uint16_t kBufferBytes = 128;
inline constexpr uint16_t kFieldBuffer = kBuffer + kBufferBytes;
static_assert(kFcbBytes == platform::fcb::kSize);
}  // namespace record_block

// One open file. Its block lies in the data segment; the rest is the layer's own.
struct FileRecord {
    uint8_t number = 0;      // 0 the memory-image services', 1-127 ordinary files
    uint16_t blockSize = 0;  // bytes of the block, which a reuse needs at least
    uint16_t block = 0;      // offset of the block in the data segment
    OpenMode mode = OpenMode::Dead;
    uint16_t recordCounter = 0;   // records read or written so far
    uint8_t bufferCount = 0;      // input: valid bytes, 0 at end of file; output: bytes stored
    uint8_t bufferRemaining = 0;  // input bytes not yet handed out
    int8_t deviceCode = 0;        // 0 and up the disk, -1 and down the named devices
    uint8_t width = 0;            // output line width; 255 for disk files
    uint8_t column = 0;           // output column
    uint16_t recordLength = 0;    // random files
    uint16_t fieldPosition = 0;   // random files: next byte of the field buffer

    [[nodiscard]] uint16_t Fcb() const { return static_cast<uint16_t>(block + record_block::kFcb); }
    [[nodiscard]] uint16_t Buffer() const { return static_cast<uint16_t>(block + record_block::kBuffer); }
    [[nodiscard]] uint16_t FieldBuffer() const { return static_cast<uint16_t>(block + record_block::kFieldBuffer); }
};

// The file layer's state for the whole run.
struct FileLayerState {
    std::list<FileRecord> openFiles;       // newest first
    std::list<FileRecord> spareRecords;    // closed files' records kept for reuse, newest first
    std::array<bool, 3> printerPresent{};  // LPT1-LPT3, as start-up found their port words
};

}  // namespace files
