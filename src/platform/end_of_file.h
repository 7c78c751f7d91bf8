#pragma once

#include <cstdint>

namespace platform {

// Ctrl-Z, DOS's mark for where a file's data ends before its last record does: the
// run-time's file layer writes it when it closes an output file and takes it, at the
// start of a record, for the end of an input file; an art file puts it before its
// SAUCE record, where TYPE stops.
inline constexpr uint8_t kEndOfFileMark = 0x1A;

}  // namespace platform
