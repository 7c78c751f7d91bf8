#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace platform {

// The BIOS data area at segment 0040h: machine facts that the BIOS keeps in memory,
// where programs read and change them. Offsets within the segment.
namespace bda {

inline constexpr uint16_t kSegment = 0x0040;

inline constexpr uint16_t kPrinterPorts = 0x0008;   // 3 words: I/O port of LPT1..LPT3, 0 = none
inline constexpr uint16_t kEquipment = 0x0010;      // word: installed equipment
inline constexpr uint16_t kPostWord = 0x0012;       // word: kept by the power-on test
inline constexpr uint16_t kMemorySizeKb = 0x0013;   // word: conventional memory in KB
inline constexpr uint16_t kKeyBufferHead = 0x001A;  // word: offset of the next key to take
inline constexpr uint16_t kKeyBufferTail = 0x001C;  // word: offset where the next key goes
inline constexpr uint16_t kKeyBuffer = 0x001E;      // 16 words, a ring of 15 keys
inline constexpr uint16_t kKeyBufferEnd = 0x003E;
inline constexpr uint16_t kVideoMode = 0x0049;        // byte
inline constexpr uint16_t kColumns = 0x004A;          // word: characters per row
inline constexpr uint16_t kPageSize = 0x004C;         // word: bytes per display page
inline constexpr uint16_t kPageStart = 0x004E;        // word: offset of the shown page
inline constexpr uint16_t kCursorPositions = 0x0050;  // 8 words: column, then row, per page
inline constexpr uint16_t kCursorEndLine = 0x0060;    // byte
inline constexpr uint16_t kCursorStartLine = 0x0061;  // byte; bit 5 set hides the cursor
inline constexpr uint16_t kActivePage = 0x0062;       // byte
inline constexpr uint16_t kCrtcPort = 0x0063;         // word: 3D4h colour, 3B4h monochrome
inline constexpr uint16_t kModeSelect = 0x0065;       // byte: the mode-select register's value, below
inline constexpr uint16_t kTickCount = 0x006C;        // dword: ticks since midnight
inline constexpr uint16_t kMidnightFlag = 0x0070;     // byte: set when the count passed midnight
inline constexpr uint16_t kBreakFlag = 0x0071;        // byte: bit 7 set by Ctrl-Break
inline constexpr uint16_t kRowsMinusOne = 0x0084;     // byte: the screen's rows, less one
inline constexpr uint16_t kCharacterHeight = 0x0085;  // word: the font's lines, its "points"
static_assert(kKeyBufferEnd == kKeyBuffer + 16 * 2 && kKeyBufferHead + 2 == kKeyBufferTail);

// Whether `offset`, a key ring's head or tail, lies in the ring. Nothing but a program
// that wrote over the words puts one anywhere else.
[[nodiscard]] constexpr bool InKeyBuffer(uint16_t offset) { return offset >= kKeyBuffer && offset < kKeyBufferEnd; }
// The word after `slot`, round the ring.
[[nodiscard]] constexpr uint16_t NextKeySlot(uint16_t slot) {
    return slot + 2 == kKeyBufferEnd ? kKeyBuffer : static_cast<uint16_t>(slot + 2);
}
static_assert(InKeyBuffer(0x003D) && !InKeyBuffer(0x003E) && !InKeyBuffer(0x001D) && NextKeySlot(0x003C) == kKeyBuffer);
static_assert(kCursorPositions + 8 * 2 == kCursorEndLine && kCursorEndLine + 1 == kCursorStartLine);
static_assert(kPrinterPorts + 3 * 2 <= kEquipment && kMidnightFlag == kTickCount + 4);
static_assert(kCrtcPort + 2 == kModeSelect);

// The equipment word at 0040:0010, as far as this machine fills it:
//
//   bits  | meaning
//   ------+---------------------------------------------------------------
//   15-14 | printer ports listed, 0-3
//   5-4   | the display adapter the machine started with: 01 colour with 40
//         | columns, 10 colour with 80, 11 monochrome
//   0     | a diskette drive is fitted
inline constexpr uint16_t kEquipmentDiskette = 0x0001;
inline constexpr uint16_t kEquipmentVideoMask = 0x0030;
inline constexpr uint16_t kEquipmentColor40 = 0x0010;
inline constexpr uint16_t kEquipmentColor80 = 0x0020;
inline constexpr uint16_t kEquipmentMonochrome = 0x0030;
inline constexpr int kEquipmentPrintersShift = 14;

struct Equipment {
    enum class Video : uint16_t {
        Color40 = kEquipmentColor40,
        Color80 = kEquipmentColor80,
        Monochrome = kEquipmentMonochrome
    };
    bool diskette = false;
    Video video = Video::Color80;
    uint8_t printers = 0;  // 0-3

    [[nodiscard]] constexpr uint16_t Word() const {
        return static_cast<uint16_t>((diskette ? kEquipmentDiskette : 0) | static_cast<uint16_t>(video) |
                                     (printers & 3) << kEquipmentPrintersShift);
    }
};
static_assert(Equipment{true, Equipment::Video::Color80, 2}.Word() == 0x8021);

// The tick count wraps to 0 after a day of ticks.
inline constexpr uint32_t kTicksPerDay = 0x001800B0;

// The cursor's start-line byte, as INT 10h AH=01h takes it in CH and 0040:0061 keeps
// it:
//
//   bits | meaning
//   -----+-------------------------------
//   7-6  | unused
//   5    | set: the cursor is hidden
//   4-0  | the cursor's first scan line
inline constexpr uint8_t kCursorHidden = 0x20;
inline constexpr uint8_t kCursorLineMask = 0x1F;

struct CursorStart {
    uint8_t line = 0;  // 0-31
    bool hidden = false;

    [[nodiscard]] constexpr uint8_t Byte() const {
        return static_cast<uint8_t>((line & kCursorLineMask) | (hidden ? kCursorHidden : 0));
    }
    [[nodiscard]] static constexpr CursorStart Of(uint8_t byte) {
        return {static_cast<uint8_t>(byte & kCursorLineMask), (byte & kCursorHidden) != 0};
    }
};
static_assert(CursorStart{6, true}.Byte() == 0x26 && CursorStart::Of(0x2B).line == 11);

// The mode-select byte at 0040:0065: what the BIOS last wrote to the colour adapter's
// mode-select register (3D8h) or the monochrome adapter's mode control (3B8h), kept
// by a VGA's BIOS for the programs that read it:
//
//   bit | meaning
//   ----+-------------------------------------------------------------
//   5   | blink: bit 7 of an attribute blinks; clear, it is the
//       | background's intensity
//   4   | 640-dot graphics
//   3   | video on
//   2   | no colour burst (the grey modes)
//   1   | graphics
//   0   | 80-column text (in mode 7, the monochrome adapter's one mode)
inline constexpr uint8_t kModeSelectBlink = 0x20;

struct CursorPosition {
    uint8_t row = 0;     // counted from 0
    uint8_t column = 0;  // counted from 0
};

[[nodiscard]] inline uint8_t VideoMode(const Memory& m) { return m.Read8(kSegment, kVideoMode); }
[[nodiscard]] inline uint16_t Columns(const Memory& m) { return m.Read16(kSegment, kColumns); }
[[nodiscard]] inline uint16_t PageStart(const Memory& m) { return m.Read16(kSegment, kPageStart); }
[[nodiscard]] inline uint16_t PageSize(const Memory& m) { return m.Read16(kSegment, kPageSize); }
[[nodiscard]] inline uint8_t ActivePage(const Memory& m) { return m.Read8(kSegment, kActivePage); }
[[nodiscard]] inline uint16_t CrtcPort(const Memory& m) { return m.Read16(kSegment, kCrtcPort); }
[[nodiscard]] inline uint8_t ModeSelect(const Memory& m) { return m.Read8(kSegment, kModeSelect); }
// The screen's rows: the BIOS keeps them less one.
[[nodiscard]] inline int Rows(const Memory& m) { return m.Read8(kSegment, kRowsMinusOne) + 1; }
inline void SetRows(Memory& m, int rows) { m.Write8(kSegment, kRowsMinusOne, static_cast<uint8_t>(rows - 1)); }
[[nodiscard]] inline uint16_t CharacterHeight(const Memory& m) { return m.Read16(kSegment, kCharacterHeight); }

// Pages 0-7; the BIOS keeps one cursor per page.
[[nodiscard]] inline CursorPosition Cursor(const Memory& m, uint8_t page) {
    const uint16_t at = static_cast<uint16_t>(kCursorPositions + (page & 7) * 2);
    return {m.Read8(kSegment, static_cast<uint16_t>(at + 1)), m.Read8(kSegment, at)};
}
inline void SetCursor(Memory& m, uint8_t page, CursorPosition position) {
    const uint16_t at = static_cast<uint16_t>(kCursorPositions + (page & 7) * 2);
    m.Write8(kSegment, at, position.column);
    m.Write8(kSegment, static_cast<uint16_t>(at + 1), position.row);
}

[[nodiscard]] inline uint8_t CursorStartLine(const Memory& m) { return m.Read8(kSegment, kCursorStartLine); }
[[nodiscard]] inline uint16_t EquipmentWord(const Memory& m) { return m.Read16(kSegment, kEquipment); }
[[nodiscard]] inline uint8_t CursorEndLine(const Memory& m) { return m.Read8(kSegment, kCursorEndLine); }

[[nodiscard]] inline uint32_t TickCount(const Memory& m) {
    return m.Read16(kSegment, kTickCount) | uint32_t{m.Read16(kSegment, kTickCount + 2)} << 16;
}
inline void SetTickCount(Memory& m, uint32_t ticks) {
    m.Write16(kSegment, kTickCount, static_cast<uint16_t>(ticks));
    m.Write16(kSegment, kTickCount + 2, static_cast<uint16_t>(ticks >> 16));
}

}  // namespace bda
}  // namespace platform
