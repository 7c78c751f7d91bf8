#include "picture_file/picture_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace picture_file {
namespace {

using Bytes = std::vector<uint8_t>;
using Fault = Reading::Fault;

// A picture file of `length` (the header's word) whose payload holds `payloadBytes`
// bytes, none of them 1Ah.
Bytes File(uint16_t length, std::size_t payloadBytes) {
    Bytes payload(payloadBytes);
    for (std::size_t at = 0; at < payload.size(); ++at) payload[at] = static_cast<uint8_t>('A' + at % 26);
    Bytes file = MakeFile(0xB800, 0, payload);
    file[5] = static_cast<uint8_t>(length);
    file[6] = static_cast<uint8_t>(length >> 8);
    return file;
}

Bytes WithByte(Bytes bytes, std::size_t at, uint8_t byte) {
    bytes[at] = byte;
    return bytes;
}

TEST(PictureFileTest, TheHeaderIsTheMarkerAndThreeLittleEndianWords) {
    const Header header{0xB800, 0x0102, 4000};
    const std::array<uint8_t, kHeaderBytes> bytes = HeaderBytes(header);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{0xFD, 0x00, 0xB8, 0x02, 0x01, 0xA0, 0x0F}));
    EXPECT_EQ(ParseHeader(bytes), header);
    EXPECT_EQ(ParseHeader(Bytes{0xFD, 0x00, 0xB8, 0x02, 0x01, 0xA0}), std::nullopt) << "a word short";
    EXPECT_EQ(ParseHeader(Bytes{0xFE, 0x00, 0xB8, 0x02, 0x01, 0xA0, 0x0F}), std::nullopt) << "no marker";
    EXPECT_EQ(MakeFile(0xB000, 0, Bytes{'a', 0x07}), (Bytes{0xFD, 0x00, 0xB0, 0x00, 0x00, 0x02, 0x00, 'a', 0x07}));
}

TEST(PictureFileTest, ALengthOfZeroIsAWholeSegment) {
    EXPECT_EQ(PayloadBytes(0), 65536u);
    EXPECT_EQ(PayloadBytes(1), 1u);
    EXPECT_EQ(PayloadBytes(0xFFFF), 65535u);
    EXPECT_EQ((Header{0, 0, 0}).PayloadBytes(), 65536u);
}

// Where the loader stops, told as the file layer reads: whole records, the last
// filled up with zeros, and an end mark at a record's start but the first's.
TEST(PictureFileTest, TheLoaderStopsWhereTheFileLayerEndsTheFile) {
    struct Row {
        const char* name;
        Bytes file;
        Fault fault;
        std::size_t payloadInFile;
        std::optional<std::size_t> endMarkAt;
        const char* problem;
    };
    const Row rows[] = {
        {"a whole picture", File(4000, 4000), Fault::None, 4000, std::nullopt, ""},
        {"bytes after the payload", File(20, 500), Fault::None, 20, std::nullopt, ""},
        {"the last record's zeros make up the payload", File(121, 50), Fault::None, 50, std::nullopt, ""},
        {"past the last record", File(122, 50), Fault::CutShort, 50, std::nullopt,
         "it ends after 50 of the 122 bytes of its picture"},
        {"an empty file", {}, Fault::Empty, 0, std::nullopt, "it is empty, and a picture starts with FDh"},
        {"no marker", Bytes{'h', 'i'}, Fault::NoMarker, 0, std::nullopt,
         "it does not start with FDh: it is no picture"},
        {"the marker alone has a header of zeros", Bytes{0xFD}, Fault::CutShort, 0, std::nullopt,
         "it ends after 0 of the 65536 bytes of its picture"},
        {"1Ah at the second record's start", WithByte(File(4000, 4000), 128, 0x1A), Fault::CutShort, 121, 128,
         "the loader stops after 121 of the 4000 bytes of its picture: the 128-byte record at byte 128 begins with "
         "1Ah, the run-time's end of file"},
        {"1Ah at the last record's start", WithByte(File(4000, 4000), 3968, 0x1A), Fault::CutShort, 3961, 3968,
         "the loader stops after 3961 of the 4000 bytes of its picture: the 128-byte record at byte 3968 begins "
         "with 1Ah, the run-time's end of file"},
        {"1Ah at the first record's start is its marker's place", WithByte(File(10, 10), 0, 0x1A), Fault::NoMarker, 0,
         std::nullopt, "it does not start with FDh: it is no picture"},
        {"1Ah inside a record", WithByte(File(4000, 4000), 129, 0x1A), Fault::None, 4000, std::nullopt, ""},
        {"1Ah after the payload", WithByte(File(121, 300), 256, 0x1A), Fault::None, 121, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Reading reading = ReadAsLoader(row.file);
        EXPECT_EQ(reading.fault, row.fault);
        EXPECT_EQ(reading.payloadInFile, row.payloadInFile);
        EXPECT_EQ(reading.endMarkAt, row.endMarkAt);
        EXPECT_EQ(reading.Problem(), row.problem);
        EXPECT_EQ(reading.header.has_value(), row.fault != Fault::Empty && row.fault != Fault::NoMarker);
    }
}

// The cells of a screen of `columns` columns, none of their attributes 1Ah.
Bytes Cells(int columns) {
    Bytes cells;
    for (int cell = 0; cell < 25 * columns; ++cell) {
        cells.push_back(static_cast<uint8_t>('A' + cell % 26));
        cells.push_back(static_cast<uint8_t>(0x30 + cell % 0x40));
    }
    return cells;
}

// Byte 128 of the file is byte 121 of the payload, the attribute of cell 60.
constexpr std::size_t kFirstRecordStart = kRecordBytes - kHeaderBytes;

TEST(PictureFileTest, AnEndMarkAtARecordsStartBecomesAnAttributeThatLooksTheSame) {
    struct Row {
        uint8_t character;
        uint8_t attribute;  // what 1Ah becomes
        const char* note;
    };
    const Row rows[] = {
        {0x20, 0x1B, "1Bh, the same blue background"},
        {0x00, 0x1B, "1Bh, the same blue background"},
        {0xFF, 0x1B, "1Bh, the same blue background"},
        {0xDB, 0x0A, "0Ah, the same bright green block"},
        {'A', 0x1B, "1Bh: bright cyan on blue in place of bright green"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Bytes cells = Cells(80);
        cells[kFirstRecordStart - 1] = row.character;
        cells[kFirstRecordStart] = 0x1A;
        // Not at a record's start: left alone.
        cells[kFirstRecordStart + 2] = 0x1A;
        Bytes expected = cells;
        expected[kFirstRecordStart] = row.attribute;
        const std::vector<std::string> notes = MakeLoadable(cells, 80);
        EXPECT_EQ(cells, expected);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], std::string("row 1, column 61: attribute 1Ah, which would end the file for the show's "
                                        "run-time, is ") +
                                row.note);
        EXPECT_EQ(ReadAsLoader(MakeFile(0xB800, 0, cells)).fault, Fault::None);
    }
}

// Every record's start in the payload is found, to the last: cell 60 + 64 * 30 of
// 2000 on the 80-column screen, and cell 60 + 64 * 14 of 1000 on the 40-column one.
TEST(PictureFileTest, EveryRecordStartOfTheScreenIsMadeLoadable) {
    struct Row {
        int columns;
        std::size_t notes;
        const char* last;
    };
    for (const Row& row : {Row{80, 31, "row 25, column 61:"}, Row{40, 15, "row 24, column 37:"}}) {
        SCOPED_TRACE(row.columns);
        Bytes cells = Cells(row.columns);
        for (std::size_t at = 1; at < cells.size(); at += 2) cells[at] = 0x1A;
        ASSERT_EQ(ReadAsLoader(MakeFile(0xB800, 0, cells)).fault, Fault::CutShort);
        const std::vector<std::string> notes = MakeLoadable(cells, row.columns);
        ASSERT_EQ(notes.size(), row.notes);
        EXPECT_EQ(notes.back().substr(0, 18), row.last);
        EXPECT_EQ(ReadAsLoader(MakeFile(0xB800, 0, cells)).fault, Fault::None);
        EXPECT_TRUE(MakeLoadable(cells, row.columns).empty()) << "once is enough";
    }
}

}  // namespace
}  // namespace picture_file
