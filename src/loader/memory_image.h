#pragma once

#include <cstdint>

#include "runtime/runtime.h"

namespace loader {

// A memory-image file is a picture file (picture_file/picture_file.h): a 7-byte
// header, then the payload, which the loader copies straight to the address that the
// header names.

// The services' own file number, which no ordinary file uses.
inline constexpr uint8_t kImageFileNumber = 0;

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
