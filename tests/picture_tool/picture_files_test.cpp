#include "picture_tool/private/picture_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "picture_tool/private/host_files.h"

namespace picture_tool {
namespace {

// The cells of a screen of `columns` columns, every cell's character and attribute
// from its place, none of them 1Ah.
std::vector<uint8_t> Cells(int columns) {
    std::vector<uint8_t> cells;
    for (int cell = 0; cell < 25 * columns; ++cell) {
        cells.push_back(static_cast<uint8_t>('A' + cell % 26));
        cells.push_back(static_cast<uint8_t>(0x20 + cell % 0x50 == 0x1A ? 0x1B : 0x20 + cell % 0x50));
    }
    return cells;
}

// The first attribute that begins a 128-byte record of the file: byte 128 of the
// file is byte 121 of the payload, the attribute of cell 60.
constexpr std::size_t kFirstRecordStart = 121;

struct LoadableCase {
    uint8_t character;
    uint8_t attribute;  // what 1Ah becomes
    const char* note;
};

TEST(PictureFilesTest, AnEndMarkAtARecordsStartBecomesAnotherAttribute) {
    const LoadableCase cases[] = {
        {0x20, 0x1B, "1Bh, the same blue background"},
        {0x00, 0x1B, "1Bh, the same blue background"},
        {0xFF, 0x1B, "1Bh, the same blue background"},
        {0xDB, 0x0A, "0Ah, the same bright green block"},
        {'A', 0x1B, "1Bh: bright cyan on blue in place of bright green"},
    };
    for (const LoadableCase& c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<uint8_t> cells = Cells(80);
        cells[kFirstRecordStart - 1] = c.character;
        cells[kFirstRecordStart] = 0x1A;
        // Not at a record's start: left alone.
        cells[kFirstRecordStart + 2] = 0x1A;
        std::vector<uint8_t> expected = cells;
        expected[kFirstRecordStart] = c.attribute;
        const std::vector<std::string> notes = MakeLoadable(cells, 80);
        EXPECT_EQ(cells, expected);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], std::string("row 1, column 61: attribute 1Ah, which would end the file for the show's "
                                        "run-time, is ") +
                                c.note);
    }
}

// Every record's start in the payload is found, to the last: cell 60 + 64 * 30 of 2000.
TEST(PictureFilesTest, EveryRecordStartOfTheScreenIsMadeLoadable) {
    std::vector<uint8_t> cells = Cells(80);
    for (std::size_t at = 1; at < cells.size(); at += 2) cells[at] = 0x1A;
    const std::vector<std::string> notes = MakeLoadable(cells, 80);
    ASSERT_EQ(notes.size(), 31u);
    EXPECT_EQ(notes.back().substr(0, 18), "row 25, column 61:");
}

// What the run-time saves, its loader loads again, for every text mode, through a
// drive of the program's own; an end mark where a record begins no longer stops it.
TEST(PictureFilesTest, APictureSavedIsLoadedAgain) {
    for (const int mode : {3, 1, 7}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const platform::TextMode screen = *platform::TextModeOf(static_cast<uint8_t>(mode));
        PictureDrive drive;
        std::vector<uint8_t> cells = Cells(screen.columns);
        cells[kFirstRecordStart] = 0x1A;
        const PictureDrive::Saved saved = drive.Save(cells, screen);
        EXPECT_EQ(saved.notes.size(), 1u);
        const std::optional<PictureHeader> header = ReadHeader(saved.file);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->segment, screen.segment);
        EXPECT_EQ(header->offset, 0);
        EXPECT_EQ(header->length, screen.ScreenBytes());
        EXPECT_EQ(saved.file.size() % 128, 0u) << "whole records";

        const display::ShownScreen shown = drive.Load(saved.file, static_cast<uint8_t>(mode));
        EXPECT_EQ(shown.width, screen.columns);
        EXPECT_FALSE(shown.cursor.visible);
        for (int cell = 0; cell < 25 * screen.columns; ++cell) {
            const display::Cell& got = shown.At(cell / screen.columns, cell % screen.columns);
            const auto at = static_cast<std::size_t>(cell) * 2;
            ASSERT_EQ(got.character, cells[at]) << "cell " << cell;
            ASSERT_EQ(got.attribute, at + 1 == kFirstRecordStart ? 0x1B : cells[at + 1]) << "cell " << cell;
        }
    }
}

TEST(PictureFilesTest, AFileThatIsNoPictureIsRefusedWithTheLoadersWords) {
    PictureDrive drive;
    const std::vector<uint8_t> notPicture = {'h', 'e', 'l', 'l', 'o', '!', '!', '!'};
    EXPECT_FALSE(ReadHeader(notPicture));
    EXPECT_FALSE(ReadHeader(std::vector<uint8_t>{0xFD, 0, 0xB8, 0, 0, 0xA0}));
    try {
        (void)drive.Load(notPicture, 3);
        ADD_FAILURE() << "the file was loaded";
    } catch (const RefusedInput& e) {
        EXPECT_STREQ(e.what(), "is no picture the show loads: Bad file mode");
    }
    // The header asks for 4000 bytes; the file has 10.
    const std::vector<uint8_t> cut = {0xFD, 0, 0xB8, 0, 0, 0xA0, 0x0F, 'a', 0x07, 'b'};
    ASSERT_TRUE(ReadHeader(cut));
    EXPECT_EQ(ReadHeader(cut)->length, 4000u);
    EXPECT_THROW((void)drive.Load(cut, 3), RefusedInput);
}

}  // namespace
}  // namespace picture_tool
