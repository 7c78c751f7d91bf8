// What the display adapter shows, as PNG images: the bundled pictures drawn by
// render_picture, and the show's last screen by --screenshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "end_to_end/run_program.h"
#include "support/png_image.h"
#include "support/temp_directory.h"

namespace end_to_end {
namespace {

using testing_support::PngImage;

constexpr uint32_t kCellHeight = 16;

TEST(ScreenshotsEndToEnd, TheBundledPicturesLookAsTheirImages) {
    const std::filesystem::path pictures = PICTURES_DIR;
    for (const char* name : {"demo1", "demo2"}) {
        SCOPED_TRACE(name);
        const testing_support::TempDirectory out;
        const std::string drawn = (out / "drawn.png").string();
        const Finished finished = RunProgram(RENDER_PICTURE_BINARY,
                                             {(pictures / (std::string(name) + ".pic")).string(), drawn});
        ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
        const std::optional<PngImage> image = PngImage::Read(drawn);
        const std::optional<PngImage> committed = PngImage::Read((pictures / (std::string(name) + ".png")).string());
        ASSERT_TRUE(image && committed);
        EXPECT_EQ(image->width, 720u);
        EXPECT_EQ(image->height, 400u);
        EXPECT_TRUE(*image == *committed)
            << "pictures/" << name
            << ".png is not what render_picture draws: cmake --build DIR --target picture_images";
    }
}

TEST(ScreenshotsEndToEnd, APictureThatCannotBeLoadedIsRefused) {
    const testing_support::TempDirectory dir;
    dir.Write("broken.pic", "not a picture");
    const Finished finished = RunProgram(RENDER_PICTURE_BINARY,
                                         {(dir / "broken.pic").string(), (dir / "out.png").string()});
    EXPECT_EQ(finished.exitStatus, 1);
    EXPECT_NE(finished.errors.find("Bad file mode"), std::string::npos) << finished.errors;
}

// The last screen of the show is picture 2 with the two prompts below it: above
// them, the screenshot is the picture as render_picture draws it.
TEST(ScreenshotsEndToEnd, TheShowsLastScreen) {
    const std::filesystem::path pictures = PICTURES_DIR;
    const testing_support::TempDirectory out;
    const std::string shot = (out / "last.png").string();
    const Finished finished = RunProgram(
        SLIDESHOW_BINARY, {"--dir", pictures.string(), "--keys", "{Enter}7{Enter}", "--screenshot", shot});
    ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
    const std::optional<PngImage> image = PngImage::Read(shot);
    const std::optional<PngImage> picture = PngImage::Read((pictures / "demo2.png").string());
    ASSERT_TRUE(image && picture);
    ASSERT_EQ(image->width, 720u);
    ASSERT_EQ(image->height, 400u);
    // Each answer moved the screen up a row: picture row 3 is on screen row 1.
    const uint32_t rowsShown = 21;
    EXPECT_TRUE(image->Rows(0, rowsShown * kCellHeight) == picture->Rows(2 * kCellHeight, rowsShown * kCellHeight));
}

TEST(ScreenshotsEndToEnd, AScreenshotThatCannotBeWrittenIsAUsageError) {
    const Finished finished = RunProgram(SLIDESHOW_BINARY,
                                         {"--keys", "{Enter}", "--screenshot", "/nonexistent/dir/x.png"});
    EXPECT_EQ(finished.exitStatus, 2);
    EXPECT_NE(finished.errors.find("--screenshot: cannot write /nonexistent/dir/x.png: its directory does not exist"),
              std::string::npos)
        << finished.errors;
}

}  // namespace
}  // namespace end_to_end
