#include "picture_file/picture_file.h"

#include <algorithm>

#include "platform/end_of_file.h"

namespace picture_file {
namespace {

using platform::kEndOfFileMark;

uint16_t Word(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void PutWord(std::span<uint8_t> bytes, std::size_t at, uint16_t word) {
    bytes[at] = static_cast<uint8_t>(word);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

// The file's bytes up to where the file layer ends it: the start of a record after
// the first that begins with the end mark, else its own end.
std::size_t BytesBeforeTheEnd(std::span<const uint8_t> file) {
    for (std::size_t record = kRecordBytes; record < file.size(); record += kRecordBytes) {
        if (file[record] == kEndOfFileMark) return record;
    }
    return file.size();
}

}  // namespace

std::optional<Header> ParseHeader(std::span<const uint8_t> file) {
    if (file.size() < kHeaderBytes || file[0] != kMarker) return std::nullopt;
    return Header{Word(file, 1), Word(file, 3), Word(file, 5)};
}

std::array<uint8_t, kHeaderBytes> HeaderBytes(const Header& header) {
    std::array<uint8_t, kHeaderBytes> bytes{kMarker};
    PutWord(bytes, 1, header.segment);
    PutWord(bytes, 3, header.offset);
    PutWord(bytes, 5, header.lengthWord);
    return bytes;
}

std::vector<uint8_t> MakeFile(uint16_t segment, uint16_t offset, std::span<const uint8_t> payload) {
    const std::array<uint8_t, kHeaderBytes> header = HeaderBytes(
        {segment, offset, static_cast<uint16_t>(payload.size())});
    std::vector<uint8_t> file(kHeaderBytes + payload.size());
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(payload.begin(), payload.end(), file.begin() + kHeaderBytes);
    return file;
}

Reading ReadAsLoader(std::span<const uint8_t> file) {
    Reading reading;
    if (file.empty()) {
        reading.fault = Reading::Fault::Empty;
        return reading;
    }
    if (file[0] != kMarker) {
        reading.fault = Reading::Fault::NoMarker;
        return reading;
    }
    const std::size_t end = BytesBeforeTheEnd(file);
    // The first record is whole, filled up with zeros, so the header is always there.
    std::array<uint8_t, kHeaderBytes> header{};
    std::copy_n(file.begin(), std::min(file.size(), kHeaderBytes), header.begin());
    reading.header = ParseHeader(header);
    const uint32_t wanted = reading.header->PayloadBytes();
    reading.payloadInFile = std::min<std::size_t>(end > kHeaderBytes ? end - kHeaderBytes : 0, wanted);
    // What the last record's zeros fill up is read as well.
    const std::size_t readable = (end + kRecordBytes - 1) / kRecordBytes * kRecordBytes - kHeaderBytes;
    if (readable < wanted) {
        reading.fault = Reading::Fault::CutShort;
        if (end < file.size()) reading.endMarkAt = end;
    }
    return reading;
}

std::string Reading::Problem() const {
    switch (fault) {
        case Fault::None: return {};
        case Fault::Empty: return "it is empty, and a picture starts with FDh";
        case Fault::NoMarker: return "it does not start with FDh: it is no picture";
        case Fault::CutShort: break;
    }
    const std::string part = std::to_string(payloadInFile) + " of the " + std::to_string(header->PayloadBytes()) +
                             " bytes of its picture";
    if (!endMarkAt) return "it ends after " + part;
    return "the loader stops after " + part + ": the " + std::to_string(kRecordBytes) + "-byte record at byte " +
           std::to_string(*endMarkAt) + " begins with 1Ah, the run-time's end of file";
}

std::vector<std::string> MakeLoadable(std::span<uint8_t> payload, int columns) {
    static_assert((kRecordBytes - kHeaderBytes) % 2 == 1, "a record begins at an attribute");
    std::vector<std::string> notes;
    for (std::size_t at = kRecordBytes - kHeaderBytes; at < payload.size(); at += kRecordBytes) {
        if (payload[at] != kEndOfFileMark) continue;
        const uint8_t character = payload[at - 1];
        uint8_t& attribute = payload[at];
        const std::size_t cell = at / 2;
        std::string note = "row " + std::to_string(cell / static_cast<std::size_t>(columns) + 1) + ", column " +
                           std::to_string(cell % static_cast<std::size_t>(columns) + 1) +
                           ": attribute 1Ah, which would end the file for the show's run-time, is ";
        if (character == 0x00 || character == 0x20 || character == 0xFF) {
            attribute = 0x1B;
            note += "1Bh, the same blue background";
        } else if (character == 0xDB) {
            attribute = 0x0A;
            note += "0Ah, the same bright green block";
        } else {
            attribute = 0x1B;
            note += "1Bh: bright cyan on blue in place of bright green";
        }
        notes.push_back(note);
    }
    return notes;
}

}  // namespace picture_file
