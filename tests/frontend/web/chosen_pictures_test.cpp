#include "frontend/web/private/chosen_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/temp_directory.h"

namespace web {
namespace {

using testing_support::TempDirectory;

// What the loader reads of a picture by its name, the header and 65,536 bytes, and
// the longest SAUCE record after them (its end of file, 255 comment lines and the
// record); of any other file, a byte past the 64 MiB of the largest piece.
constexpr std::size_t kPictureBytes = 7 + 65536 + (1 + 5 + 255 * 64 + 128);
constexpr std::size_t kArtBytes = (std::size_t{64} << 20) + 1;

TEST(ChosenPicturesTest, AtMostOneFileIsReadForEachPicture) {
    struct Row {
        const char* name;
        std::vector<std::string> chosen;
        std::vector<FileToRead> read;
    };
    const Row rows[] = {
        {"none", {}, {}},
        {"one piece is the first picture", {"a.ans"}, {{0, 0, kArtBytes}}},
        {"a picture by its name keeps its place, art takes the other",
         {"a.ans", "Demo2.PIC"},
         {{0, 0, kArtBytes}, {1, 1, kPictureBytes}}},
        {"past two, in the order chosen, nothing is read",
         {"mine.pic", "a.ans", "b.ans", "c.ans", "d.ans", "e.ans", "f.ans", "g.ans"},
         {{0, 0, kPictureBytes}, {1, 1, kArtBytes}}},
        {"a name of a picture chosen late still takes it",
         {"a.ans", "b.ans", "c.ans", "DEMO1.PIC"},
         {{0, 1, kArtBytes}, {3, 0, kPictureBytes}}},
        {"a second file of the same DOS name takes nothing",
         {"demo1.pic", "DEMO1.PIC"},
         {{0, 0, kPictureBytes}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<FileToRead> read = FilesToRead(row.chosen);
        ASSERT_EQ(read.size(), row.read.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].chosen, row.read[i].chosen);
            EXPECT_EQ(read[i].picture, row.read[i].picture);
            EXPECT_EQ(read[i].mostBytes, row.read[i].mostBytes);
        }
    }
}

TEST(ChosenPicturesTest, EachFileIsThePictureItNamesOrTheFirstNoneNamesAndTheBundledOneTheRest) {
    TempDirectory folder;
    const std::string picture = std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + std::string(4000, '\x1F');
    folder.Write("Demo2.PIC", picture);
    folder.Write("mine.pic", picture);
    folder.Write("piece.ans", "\x1B[1;31mred\r\n");
    folder.Write("broken.xb", "XBIN\x1A");
    folder.Write("more.txt", "words");
    folder.Write("ice.ans", "\x1B[101mbright\r\n");
    struct Row {
        const char* name;
        std::vector<std::string> chosen;
        std::vector<std::string> origins;  // of DEMO1.PIC and DEMO2.PIC
        std::vector<std::string> shown;
        std::string told;
    };
    const Row rows[] = {
        {"a picture by its name, art takes the other",
         {"piece.ans", "Demo2.PIC"},
         {"piece.ans", "Demo2.PIC"},
         {"piece.ans", "Demo2.PIC"},
         "piece.ans is C:\\DEMO1.PIC: padded from 1 to 25 rows with blanks. Demo2.PIC is C:\\DEMO2.PIC."},
        {"in the order chosen, a picture as it is, and past two left out",
         {"mine.pic", "piece.ans", "more.txt"},
         {"mine.pic", "piece.ans"},
         {"mine.pic", "piece.ans"},
         "mine.pic is C:\\DEMO1.PIC. piece.ans is C:\\DEMO2.PIC: padded from 1 to 25 rows with blanks. more.txt is "
         "left out: the show has two pictures."},
        {"one file alone, and the bundled picture is the other",
         {"Demo2.PIC"},
         {"the bundled demo1.pic", "Demo2.PIC"},
         {"Demo2.PIC"},
         "Demo2.PIC is C:\\DEMO2.PIC. C:\\DEMO1.PIC is the bundled picture."},
        {"a file that can be no picture takes its place from none",
         {"broken.xb", "missing.ans", "piece.ans"},
         {"the bundled demo1.pic", "the bundled demo2.pic"},
         {},
         "broken.xb is left out: the file ends inside its header. missing.ans is left out: no such file. piece.ans "
         "is left out: the show has two pictures. C:\\DEMO1.PIC is the bundled picture. C:\\DEMO2.PIC is the "
         "bundled picture."},
        {"bright backgrounds that blink here need iCE colours, which the address turns on",
         {"ice.ans"},
         {"ice.ans", "the bundled demo2.pic"},
         {"ice.ans"},
         "ice.ans is C:\\DEMO1.PIC: the piece asks for bright backgrounds, so it is read with iCE colours; padded "
         "from 1 to 25 rows with blanks; 6 cells have bright backgrounds (iCE colours), which this screen shows as "
         "blinking. ice.ans needs iCE colours: ?ice=1 in the address shows its bright backgrounds instead of "
         "blinking. C:\\DEMO2.PIC is the bundled picture."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::MachineConfig machine;
        machine.drives[machine.defaultDrive] = folder.Path();
        const ChosenPictures chosen = ChoosePictures(folder.Path(), row.chosen, PICTURES_DIR, machine);
        EXPECT_EQ(chosen.told, row.told);
        EXPECT_EQ(chosen.shown, row.shown);
        std::vector<std::string> origins(2);
        for (const platform::MemoryFile& file : machine.memoryFiles) {
            origins[platform::SplitFcbName(file.name).Joined() == "DEMO1.PIC" ? 0 : 1] = file.origin;
        }
        EXPECT_EQ(origins, row.origins);
        EXPECT_EQ(machine.memoryFiles.size(), 2u);
    }
}

}  // namespace
}  // namespace web
