// What the display adapter shows, as PNG images: the bundled pictures drawn by
// slideshow-picture render, and the show's last screen by --screenshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "end_to_end/run_program.h"
#include "support/png_image.h"
#include "support/psf_file.h"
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
        const Finished finished = RunProgram(
            PICTURE_TOOL_BINARY, {"render", (pictures / (std::string(name) + ".pic")).string(), "-o", drawn});
        ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
        const std::optional<PngImage> image = PngImage::Read(drawn);
        const std::optional<PngImage> committed = PngImage::Read((pictures / (std::string(name) + ".png")).string());
        ASSERT_TRUE(image && committed);
        EXPECT_EQ(image->width, 720u);
        EXPECT_EQ(image->height, 400u);
        EXPECT_TRUE(*image == *committed)
            << "pictures/" << name << ".png is not what render draws: cmake --build DIR --target picture_images";
    }
}

TEST(ScreenshotsEndToEnd, APictureThatCannotBeLoadedIsRefused) {
    const testing_support::TempDirectory dir;
    dir.Write("broken.pic", "not a picture");
    const Finished finished = RunProgram(PICTURE_TOOL_BINARY,
                                         {"render", (dir / "broken.pic").string(), "-o", (dir / "out.png").string()});
    EXPECT_EQ(finished.exitStatus, 2);
    EXPECT_NE(finished.errors.find("is no picture"), std::string::npos) << finished.errors;
    EXPECT_FALSE(dir.Exists("out.png"));
}

// The last screen of the show is picture 2 with the two prompts below it: above
// them, the screenshot is the picture as render draws it.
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
    // It is the README's picture of the show.
    const std::optional<PngImage> readme = PngImage::Read((pictures / ".." / "doc" / "show.png").string());
    ASSERT_TRUE(readme);
    EXPECT_TRUE(*image == *readme) << "doc/show.png is not the show's last screen: cmake --build DIR --target show_picture";
}

// A font of 8-line glyphs that are no code page's: glyph N's lines are N and its
// line's number mixed.
uint8_t MixedLine(int code, int line) { return static_cast<uint8_t>(code ^ (line * 0x25)); }

// --font draws render's image and the show's screenshot alike with the
// font's glyphs, in place of the VGA's.
TEST(ScreenshotsEndToEnd, TheGlyphsOfAFontOfOurOwn) {
    const std::filesystem::path pictures = PICTURES_DIR;
    const testing_support::TempDirectory out;
    out.Write("font.psf", testing_support::Psf1File(8, MixedLine));
    const std::string font = (out / "font.psf").string();
    const std::string drawn = (out / "drawn.png").string();
    const std::string shot = (out / "shot.png").string();
    const Finished rendered = RunProgram(PICTURE_TOOL_BINARY,
                                         {"render", "--font", font, (pictures / "demo2.pic").string(), "-o", drawn});
    ASSERT_EQ(rendered.exitStatus, 0) << rendered.errors;
    const Finished shown = RunProgram(SLIDESHOW_BINARY, {"--dir", pictures.string(), "--keys", "{Enter}7{Enter}",
                                                         "--font", font, "--screenshot", shot});
    ASSERT_EQ(shown.exitStatus, 0) << shown.errors;
    const std::optional<PngImage> image = PngImage::Read(drawn);
    const std::optional<PngImage> screenshot = PngImage::Read(shot);
    const std::optional<PngImage> vga = PngImage::Read((pictures / "demo2.png").string());
    ASSERT_TRUE(image && screenshot && vga);
    EXPECT_FALSE(*image == *vga);
    const uint32_t rowsShown = 21;
    EXPECT_TRUE(screenshot->Rows(0, rowsShown * kCellHeight) == image->Rows(2 * kCellHeight, rowsShown * kCellHeight));
}

TEST(ScreenshotsEndToEnd, RenderRefusesAFileThatIsNoFont) {
    const testing_support::TempDirectory dir;
    dir.Write("font.psf", testing_support::Psf1File(12));
    const Finished finished = RunProgram(
        PICTURE_TOOL_BINARY,
        {"render", "--font", (dir / "font.psf").string(), PICTURES_DIR "/demo1.pic", "-o", (dir / "out.png").string()});
    EXPECT_EQ(finished.exitStatus, 2);
    EXPECT_EQ(finished.errors, "slideshow-picture: --font: " + (dir / "font.psf").string() +
                                   ": its glyphs are 12 lines tall; the adapter takes 16, 14 or 8\n");
    EXPECT_FALSE(dir.Exists("out.png"));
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
