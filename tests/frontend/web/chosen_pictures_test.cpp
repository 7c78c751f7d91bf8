#include "frontend/web/chosen_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/temp_directory.h"

namespace web {
namespace {

using testing_support::TempDirectory;

// The DOS names of the memory files, in order.
std::vector<std::string> MemoryNames(const platform::MachineConfig& machine) {
    std::vector<std::string> names;
    for (const platform::MemoryFile& file : machine.memoryFiles)
        names.push_back(platform::SplitFcbName(file.name).Joined());
    return names;
}

TEST(ChosenPicturesTest, EachFileIsThePictureItNamesOrTheFirstNoneNames) {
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
        std::vector<std::string> memoryFiles;
        std::string told;
    };
    const Row rows[] = {
        {"a picture by its name stays in the folder, art takes the other",
         {"piece.ans", "Demo2.PIC"},
         {"DEMO1.PIC"},
         "piece.ans is C:\\DEMO1.PIC: padded from 1 to 25 rows with blanks. Demo2.PIC is C:\\DEMO2.PIC."},
        {"in the order chosen, a picture as it is, and past two left out",
         {"mine.pic", "piece.ans", "more.txt"},
         {"DEMO1.PIC", "DEMO2.PIC"},
         "mine.pic is C:\\DEMO1.PIC. piece.ans is C:\\DEMO2.PIC: padded from 1 to 25 rows with blanks. more.txt is "
         "left out: the show has two pictures."},
        {"a file that can be no picture takes no place",
         {"broken.xb", "missing.ans", "piece.ans"},
         {"DEMO1.PIC"},
         "broken.xb is left out: the file ends inside its header. missing.ans is left out: no such file. piece.ans "
         "is C:\\DEMO1.PIC: padded from 1 to 25 rows with blanks."},
        {"bright backgrounds that blink here need iCE colours, which the address turns on",
         {"ice.ans"},
         {"DEMO1.PIC"},
         "ice.ans is C:\\DEMO1.PIC: the piece asks for bright backgrounds, so it is read with iCE colours; padded "
         "from 1 to 25 rows with blanks; 6 cells have bright backgrounds (iCE "
         "colours), which this screen shows as blinking. ice.ans needs iCE colours: ?ice=1 in the address shows its "
         "bright backgrounds instead of blinking."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::MachineConfig machine;
        machine.drives[machine.defaultDrive] = folder.Path();
        EXPECT_EQ(ChoosePictures(folder.Path(), row.chosen, machine), row.told);
        EXPECT_EQ(MemoryNames(machine), row.memoryFiles);
    }
}

}  // namespace
}  // namespace web
