#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/end_of_file.h"

namespace art {

// The SAUCE record that ends a piece's file: 128 bytes, before them an optional
// comment block ("COMNT" and 64 bytes a line), and before that the 1Ah that ends
// the piece for a program that reads it as text.
//   offset  0  "SAUCE" and the version "00"
//           7  title (35), author (20), group (20), date CCYYMMDD (8): CP437 text
//              padded with blanks
//          90  dword  the file's size without the SAUCE
//          94  byte   data type, byte  file type
//          96  words  TInfo1-TInfo4, what they hold depending on the types
//         104  byte   comment lines, byte  flags
//         106  TInfoS: 22 bytes, a NUL-ended name (for text, the font's)
namespace sauce {
inline constexpr std::size_t kRecordBytes = 128;
inline constexpr std::size_t kCommentLineBytes = 64;
inline constexpr std::size_t kCommentIdBytes = 5;
inline constexpr uint8_t kEndOfFile = platform::kEndOfFileMark;

// Data types, and the file types of the character data type.
inline constexpr uint8_t kCharacter = 1;
inline constexpr uint8_t kBinaryText = 5;  // its file type is half the width
inline constexpr uint8_t kXBin = 6;
inline constexpr uint8_t kAscii = 0;
inline constexpr uint8_t kAnsi = 1;
inline constexpr uint8_t kAnsimation = 2;
inline constexpr uint8_t kPcBoard = 4;
inline constexpr uint8_t kAvatar = 5;
inline constexpr uint8_t kTundra = 8;

// Flags of the character and binary-text types: bit 0 iCE colours, bits 1-2 letter
// spacing, bits 3-4 aspect ratio.
inline constexpr uint8_t kIceColorsFlag = 0x01;
}  // namespace sauce

// The fields of a SAUCE record. Text fields are UTF-8 here, read from CP437 with
// the padding (blanks, and anything from a NUL on) taken off.
struct Sauce {
    std::string title;
    std::string author;
    std::string group;
    std::string date;  // CCYYMMDD as the file has it, such as "19960821"
    uint32_t fileSize = 0;
    uint8_t dataType = sauce::kCharacter;
    uint8_t fileType = sauce::kAnsi;
    std::array<uint16_t, 4> typeInfo{};  // TInfo1-TInfo4: for text, width and height
    uint8_t flags = 0;
    std::string fontName;  // TInfoS
    std::vector<std::string> comments;

    // Letter spacing (bits 1-2) and aspect ratio (bits 3-4) of the flags.
    enum class LetterSpacing : uint8_t { Unset, EightPixels, NinePixels, Invalid };
    enum class AspectRatio : uint8_t { Unset, LegacyDevice, SquarePixels, Invalid };

    [[nodiscard]] bool IceColors() const { return (flags & sauce::kIceColorsFlag) != 0; }
    [[nodiscard]] LetterSpacing Spacing() const { return static_cast<LetterSpacing>((flags >> 1) & 3); }
    [[nodiscard]] AspectRatio Aspect() const { return static_cast<AspectRatio>((flags >> 3) & 3); }
    // The width in columns that the record gives for its type (TInfo1 for
    // character data and XBin; twice the file type for binary text, or TInfo1
    // where a writer left the file type 0), or nothing.
    [[nodiscard]] std::optional<int> Width() const;

    friend bool operator==(const Sauce&, const Sauce&) = default;
};

// A file split at its SAUCE: the piece's own bytes (without the 1Ah before the
// SAUCE, when there is one) and the record.
struct SauceSplit {
    std::span<const uint8_t> content;
    std::optional<Sauce> sauce;
    std::vector<std::string> notes;
};

// Finds the SAUCE record at the end of `file`. A file without one is all content.
// A record of another version than "00" is cut off the content but not read, and
// comment lines that are not there (no "COMNT" where the record's count puts it)
// are left out; a note says so. A record that the end of the file cuts short (its
// 1Ah and "SAUCE" within the last 128 bytes) is an ArtError.
[[nodiscard]] SauceSplit SplitSauce(std::span<const uint8_t> file);

// The bytes to append to a piece's content: 1Ah, the comment block when there are
// comments (at most 255 lines; longer ones are cut to 64 bytes), and the record.
// Text goes to CP437 ('?' where it has no glyph) and is cut to its field.
[[nodiscard]] std::vector<uint8_t> SauceBytes(const Sauce& sauce);

}  // namespace art
