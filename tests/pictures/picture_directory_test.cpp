#include "pictures/picture_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_directory.h"

namespace pictures {
namespace {

using testing_support::TempDirectory;

struct HoldsCase {
    std::string name;
    std::function<void(const TempDirectory&)> fill;
    bool holds;
};

TEST(PictureDirectory, HoldsPicturesAsDosWouldFindThem) {
    const HoldsCase cases[] = {
        {"empty", [](const TempDirectory&) {}, false},
        {"first picture", [](const TempDirectory& d) { d.Write("demo1.pic", "x"); }, true},
        {"second picture in capitals", [](const TempDirectory& d) { d.Write("DEMO2.PIC", "x"); }, true},
        {"mixed case", [](const TempDirectory& d) { d.Write("Demo1.Pic", "x"); }, true},
        {"other pictures only", [](const TempDirectory& d) { d.Write("demo3.pic", "x"); }, false},
        {"a directory of that name", [](const TempDirectory& d) { std::filesystem::create_directory(d / "demo1.pic"); },
         false},
        {"a link of that name",
         [](const TempDirectory& d) {
             d.Write("elsewhere", "x");
             std::filesystem::create_symlink(d / "elsewhere", d / "demo1.pic");
         },
         false},
    };
    for (const HoldsCase& c : cases) {
        const TempDirectory directory;
        c.fill(directory);
        EXPECT_EQ(HoldsPictures(directory.Path()), c.holds) << c.name;
    }
    EXPECT_FALSE(HoldsPictures("/nonexistent/slideshow-pictures"));
}

TEST(PictureDirectory, ChoosesTheCurrentDirectoryFirstThenTheInstalledPictures) {
    const TempDirectory current;
    const TempDirectory installed;
    const TempDirectory empty;
    installed.Write("demo1.pic", "x");

    DefaultDrive drive = ChooseDefaultDrive(current.Path(), installed.Path());
    EXPECT_EQ(drive.source, DefaultDrive::Source::Installed);
    EXPECT_EQ(drive.directory, installed.Path());

    // Installed pictures that are missing leave the current directory, where the
    // show then reports the missing picture.
    for (const auto& none : {std::optional<std::filesystem::path>{}, std::optional{empty.Path()}}) {
        drive = ChooseDefaultDrive(current.Path(), none);
        EXPECT_EQ(drive.source, DefaultDrive::Source::Current);
        EXPECT_EQ(drive.directory, current.Path());
    }

    current.Write("demo2.pic", "x");
    drive = ChooseDefaultDrive(current.Path(), installed.Path());
    EXPECT_EQ(drive.source, DefaultDrive::Source::Current);
    EXPECT_EQ(drive.directory, current.Path());
}

}  // namespace
}  // namespace pictures
