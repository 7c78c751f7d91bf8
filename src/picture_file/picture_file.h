#pragma once

// The show's picture file, as its loader reads it and as every host that makes or
// checks a picture must see it. The loader itself runs on the machine, through the
// run-time's file layer; this is the same file told without a machine.
//
//   offset 0  byte  marker, always FDh
//          1  word  segment of the target
//          3  word  offset of the target
//          5  word  payload bytes; 0 stands for 65,536
//          7        the payload
//
// Words are little-endian. The file layer reads the file in 128-byte records, the
// last one filled up with zeros, and takes a record after the first that begins
// with the end mark 1Ah for the end of the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace picture_file {

inline constexpr uint8_t kMarker = 0xFD;
inline constexpr std::size_t kHeaderBytes = 7;
static_assert(kHeaderBytes == 1 + 3 * 2, "the marker and three words");
// The file layer's record, the unit in which the loader reads.
inline constexpr std::size_t kRecordBytes = 128;

// The payload's bytes for the header's length word: 0 stands for 65,536, a whole
// segment.
[[nodiscard]] constexpr uint32_t PayloadBytes(uint16_t lengthWord) { return lengthWord == 0 ? 0x10000u : lengthWord; }

struct Header {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t lengthWord = 0;  // as written: 0 stands for 65,536

    [[nodiscard]] uint32_t PayloadBytes() const { return picture_file::PayloadBytes(lengthWord); }
    friend bool operator==(const Header&, const Header&) = default;
};

// The header that begins `file`, or none when it does not begin with FDh and three
// words.
[[nodiscard]] std::optional<Header> ParseHeader(std::span<const uint8_t> file);
[[nodiscard]] std::array<uint8_t, kHeaderBytes> HeaderBytes(const Header& header);
// The file of `payload` put at segment:offset: the header, then the payload.
[[nodiscard]] std::vector<uint8_t> MakeFile(uint16_t segment, uint16_t offset, std::span<const uint8_t> payload);

// What the loader makes of a file.
struct Reading {
    enum class Fault : uint8_t {
        None,      // the whole payload is read
        Empty,     // no first record: "Bad file mode"
        NoMarker,  // the first byte is not FDh: "Bad file mode"
        CutShort,  // the file ends inside the payload: "Input past end"
    };
    Fault fault = Fault::None;
    std::optional<Header> header;  // there unless Empty or NoMarker
    // The payload's bytes in the file before the loader stops, at most what the
    // header asks for. Past the file's own end the loader takes the zeros that fill
    // up its last record.
    std::size_t payloadInFile = 0;
    // Where the end mark lies that ended the file inside the payload: the offset in
    // the file of the record that it begins.
    std::optional<std::size_t> endMarkAt;

    // What is wrong, in words to follow a file's name ("it ends after 93 of the 4000
    // bytes of its picture"); empty when nothing is.
    [[nodiscard]] std::string Problem() const;
};
[[nodiscard]] Reading ReadAsLoader(std::span<const uint8_t> file);

// Makes the payload of a picture (character and attribute, row after row, `columns`
// cells to a row, at offset 0 of its segment) one that the loader reads whole: a
// byte of it that begins a record is always an attribute, and an attribute 1Ah
// (bright green on blue) there becomes one that looks the same where the cell's
// character shows only its background (a blank: 00h, 20h, FFh) or only its
// foreground (the full block DBh), else 1Bh (bright cyan on blue). Returns a note
// for each cell changed, naming its row and column (from 1).
[[nodiscard]] std::vector<std::string> MakeLoadable(std::span<uint8_t> payload, int columns);

}  // namespace picture_file
