#include "picture_tool/private/picture_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "picture_file/picture_file.h"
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
        const std::optional<picture_file::Header> header = picture_file::ParseHeader(saved.file);
        ASSERT_TRUE(header);
        EXPECT_EQ(*header, (picture_file::Header{screen.segment, 0, screen.ScreenBytes()}));
        EXPECT_EQ(saved.file.size() % 128, 0u) << "whole records";

        const display::ShownScreen shown = drive.Load(saved.file, static_cast<uint8_t>(mode));
        EXPECT_EQ(shown.Columns(), screen.columns);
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
    try {
        (void)drive.Load(notPicture, 3);
        ADD_FAILURE() << "the file was loaded";
    } catch (const RefusedInput& e) {
        EXPECT_STREQ(e.what(),
                     "it is no picture the show loads: Bad file mode; it does not start with FDh: it is no picture");
    }
    // The header asks for 4000 bytes; the file has 3.
    const std::vector<uint8_t> cut = {0xFD, 0, 0xB8, 0, 0, 0xA0, 0x0F, 'a', 0x07, 'b'};
    try {
        (void)drive.Load(cut, 3);
        ADD_FAILURE() << "the file was loaded";
    } catch (const RefusedInput& e) {
        EXPECT_STREQ(
            e.what(),
            "it is no picture the show loads: Input past end; it ends after 3 of the 4000 bytes of its picture");
    }
}

}  // namespace
}  // namespace picture_tool
