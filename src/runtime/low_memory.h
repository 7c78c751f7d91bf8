#pragma once

#include <cstdint>

namespace runtime::low_memory {

// Bytes and words in segment 0 that the run-time keeps while it runs.
inline constexpr uint16_t kEndStatus = 0x0501;            // byte: 0 normal, 3 after an error or break, 4 internal error
inline constexpr uint16_t kDataSegment = 0x0510;          // word: how interrupt hooks find the run-time's data
inline constexpr uint16_t kSavedTickVector = 0x0512;      // INT 1Ch
inline constexpr uint16_t kSavedBreakVector = 0x0516;     // INT 1Bh
inline constexpr uint16_t kSavedCriticalVector = 0x051A;  // INT 24h
inline constexpr uint16_t kSavedEquipment = 0x051E;       // word at 0040:0010
inline constexpr uint16_t kSavedPostWord = 0x0520;        // word at 0040:0012
static_assert(kSavedBreakVector == kSavedTickVector + 4 && kSavedCriticalVector == kSavedBreakVector + 4);
static_assert(kSavedEquipment == kSavedCriticalVector + 4 && kSavedPostWord == kSavedEquipment + 2);

// Two vector slots that hold the keyboard and timer vectors found at start, so that
// the hooks can pass on to them.
inline constexpr uint8_t kStartKeyboardSlot = 0xEF;  // 0000:03BC
inline constexpr uint8_t kStartTimerSlot = 0xF0;     // 0000:03C0

inline constexpr uint8_t kEndStatusNormal = 0;
inline constexpr uint8_t kEndStatusError = 3;
inline constexpr uint8_t kEndStatusInternal = 4;

}  // namespace runtime::low_memory
