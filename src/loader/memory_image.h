#pragma once

#include <cstdint>

#include "runtime/runtime.h"

namespace loader {

// A memory-image file: a 7-byte header, then the payload, which the loader copies
// straight to the address that the header names. Words are little-endian.
//   offset 0  byte  marker, always FDh
//          1  word  segment of the target
//          3  word  offset of the target
//          5  word  payload bytes; 0 stands for 65,536
//          7        the payload
namespace memory_image {
inline constexpr uint8_t kMarker = 0xFD;
inline constexpr uint16_t kHeaderBytes = 7;
static_assert(kHeaderBytes == 1 + 3 * 2, "the marker and three words");
// The services' own file number, which no ordinary file uses.
inline constexpr uint8_t kFileNumber = 0;
}  // namespace memory_image

// The name arguments are the offsets of string descriptors in the data segment: a
// length word, then the offset of the characters there. A name without a period gets
// the extension "BAS". Each service closes its file before it returns and before it
// raises an error of its own; a disk error in the middle of a transfer leaves the file
// open for the end of the program to close.

// Copies the payload to the segment and offset that the header names, a byte at a
// time; the offset wraps within that segment. Raises 54 "Bad file mode" for an empty
// file or a first byte other than FDh, 62 "Input past end" when the file ends inside
// the payload (the bytes copied before stay), 64 "Bad file name" for a device, and
// whatever the file layer raises.
void LoadMemoryImage(runtime::Runtime& rt, uint16_t nameDescriptor);
// The same, to currentSegment:offset; the header's segment and offset are ignored.
void LoadMemoryImageAt(runtime::Runtime& rt, uint16_t nameDescriptor, uint16_t offset);
// Writes `length` bytes (0: 65,536) from currentSegment:offset as a memory-image file.
void SaveMemoryImage(runtime::Runtime& rt, uint16_t nameDescriptor, uint16_t offset, uint16_t length);

}  // namespace loader
