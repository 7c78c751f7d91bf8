// The bundled pictures are what make_picture makes of their sources.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "end_to_end/run_program.h"
#include "support/temp_directory.h"

namespace end_to_end {
namespace {

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(PicturesEndToEnd, TheBundledPicturesAreMadeFromTheirSources) {
    const std::filesystem::path pictures = PICTURES_DIR;
    for (const char* name : {"demo1", "demo2"}) {
        SCOPED_TRACE(name);
        const testing_support::TempDirectory out;
        const std::string made = (out / (std::string(name) + ".pic")).string();
        const Finished finished =
            RunProgram(MAKE_PICTURE_BINARY, {(pictures / (std::string(name) + ".txt")).string(), made});
        ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
        const std::string bytes = Bytes(made);
        EXPECT_EQ(bytes.size(), 4096u) << "the header, 4000 bytes of screen, 1Ah and the filler: 32 records";
        EXPECT_EQ(bytes.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7)) << "B800:0000, 4000 bytes";
        EXPECT_TRUE(bytes == Bytes(pictures / (std::string(name) + ".pic")))
            << "pictures/" << name << ".pic is not what its source makes: cmake --build DIR --target pictures";
    }
}

TEST(PicturesEndToEnd, ASourceWithAMistakeIsRefusedWithItsLine) {
    const testing_support::TempDirectory dir;
    std::string source = "glyphs\n";
    for (int row = 0; row < 25; ++row) source += "\n";
    source += "colours\n";
    for (int row = 0; row < 25; ++row) source += std::string(row == 3 ? 79 : 80, '.') + "\n";
    source += "legend\n. 07 grey on black\n";
    dir.Write("bad.txt", source);
    const Finished finished = RunProgram(MAKE_PICTURE_BINARY, {(dir / "bad.txt").string(), (dir / "bad.pic").string()});
    EXPECT_EQ(finished.exitStatus, 1);
    EXPECT_NE(finished.errors.find("line 31: not 80 colour keys"), std::string::npos) << finished.errors;
    EXPECT_FALSE(dir.Exists("bad.pic"));
}

}  // namespace
}  // namespace end_to_end
