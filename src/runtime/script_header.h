#pragma once

#include <cstdint>
#include <optional>

#include "platform/memory.h"

namespace runtime {

// The ScriptHeader: 13 words at offset 0 of the script's code segment, which the
// script hands to the run-time and the run-time reads one word at a time, by byte
// position. All words are unsigned.
//
//   byte | word
//   -----+------------------------------------------------------------------------
//    00h | mark (read by nothing)
//    02h | offset of the LineTable in the script's code segment; 0: no line numbers
//    04h | paragraph of the constants as loaded (relocated by DOS)
//    06h | paragraph of the start-up stub (relocated)
//    08h | paragraph of the data segment as loaded (relocated)
//    0Ah | start of a data area that program start clears
//    0Ch | bytes in that area
//    0Eh | (read by nothing)
//    10h | (read by nothing)
//    12h | start of the variable area, which program start clears
//    14h | end of the variable area, the first byte past it
//    16h | start of the constants in the data segment
//    18h | (read by nothing)
enum class HeaderWord : uint16_t {
    Mark = 0x00,
    LineTable = 0x02,
    ConstantsParagraph = 0x04,
    StubParagraph = 0x06,
    DataParagraph = 0x08,
    ClearStart = 0x0A,
    ClearBytes = 0x0C,
    Unread0E = 0x0E,
    Unread10 = 0x10,
    VariablesStart = 0x12,
    VariablesEnd = 0x14,
    ConstantsInData = 0x16,
    Unread18 = 0x18,
};
inline constexpr uint16_t kHeaderWords = 13;
inline constexpr uint16_t kHeaderBytes = 2 * kHeaderWords;
static_assert(static_cast<uint16_t>(HeaderWord::Unread18) + 2 == kHeaderBytes, "the last word ends the header");

// The script's first call, a 5-byte far call, follows the header directly, so the
// header begins this far before that call's return position.
inline constexpr uint16_t kFarCallBytes = 5;
inline constexpr uint16_t kHeaderBeforeFirstReturn = kHeaderBytes + kFarCallBytes;
static_assert(kHeaderBeforeFirstReturn == 0x1F);

// The word at byte 24h of the script's code lies inside its entry sequence, the
// immediate of its `sub sp` that reserves the script's stack frame: the frame's size
// in bytes.
inline constexpr uint16_t kFrameSizeWord = 0x24;

// A LineTable entry: the offset of the statement marker that begins a line, then the
// line number. The table ends at the first entry whose position is 0.
//
//   byte | word
//   -----+------------------------------
//    0   | code position of the marker
//    2   | line number
namespace line_entry {
inline constexpr uint16_t kPosition = 0;
inline constexpr uint16_t kLine = 2;
inline constexpr uint16_t kBytes = 4;
}  // namespace line_entry
static_assert(line_entry::kLine + 2 == line_entry::kBytes);

// A word of the header at `scriptHeader`.
[[nodiscard]] uint16_t ReadHeaderWord(const platform::Memory& memory, platform::FarAddress scriptHeader,
                                      HeaderWord word);

// The size of the script's stack frame, read by byte position from its code.
[[nodiscard]] uint16_t ReadFrameSize(const platform::Memory& memory, platform::FarAddress scriptHeader);

// The line whose first statement marker is the nearest strictly before the failure
// position, or none. Of two entries at the same position the later one wins; only
// the offset counts. The walk ends at the table's zero end or at the end of the
// segment, whichever comes first.
[[nodiscard]] std::optional<uint16_t> FindLineNumber(const platform::Memory& memory, platform::FarAddress scriptHeader,
                                                     uint16_t failurePosition);

}  // namespace runtime
