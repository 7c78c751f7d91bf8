#include "display/font_file.h"

#include <sys/stat.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

#include "support/psf_file.h"
#include "support/temp_directory.h"

namespace display {
namespace {

using testing_support::Psf1File;
using testing_support::TempDirectory;

// `bytes` compressed with gzip, as Debian installs its console fonts.
std::string Gzipped(const std::string& bytes) {
    const TempDirectory dir;
    const std::string path = (dir / "file.gz").string();
    gzFile file = gzopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(file);
    return dir.Read("file.gz");
}

PsfFont Parsed(const std::string& file) {
    return ParsePsf(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), kVgaFont);
}

TEST(FontFileTest, ReadsAFontPlainOrGzipped) {
    const TempDirectory dir;
    const std::string font = Psf1File(14);
    dir.Write("plain.psf", font);
    dir.Write("packed.psf.gz", Gzipped(font));
    EXPECT_TRUE(ReadFontFile(dir / "plain.psf") == Parsed(font));
    EXPECT_TRUE(ReadFontFile(dir / "packed.psf.gz") == Parsed(font));
}

struct UnreadableCase {
    const char* name;
    std::string file;  // written as "font" unless empty
    std::string message;
};

TEST(FontFileTest, AFileThatCannotBeReadIsToldWhy) {
    const std::string packed = Gzipped(Psf1File(16));
    std::string damaged = packed;
    for (std::size_t at = 20; at < 40; ++at) damaged[at] = static_cast<char>(~damaged[at]);
    const UnreadableCase cases[] = {
        {"no file", "", "no such file"},
        {"compressed data cut short", packed.substr(0, packed.size() / 2), "it ends inside its compressed data"},
        {"damaged compressed data", damaged, "its compressed data is damaged"},
        {"no font at all", "hello",
         "it is no PSF font: it starts with neither 36 04, the mark of PSF1, nor "
         "72 B5 4A 86, the mark of PSF2"},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDirectory dir;
        if (!c.file.empty()) dir.Write("font", c.file);
        try {
            (void)ReadFontFile(dir / "font");
            ADD_FAILURE() << "no error";
        } catch (const FontError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    const TempDirectory dir;
    EXPECT_THROW((void)ReadFontFile(dir.Path()), FontError) << "a directory";
    // A FIFO with no writer reads as empty at once rather than being waited on.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    try {
        (void)ReadFontFile(dir / "fifo");
        ADD_FAILURE() << "no error";
    } catch (const FontError& e) {
        EXPECT_EQ(std::string(e.what()), "it is empty: no PSF font");
    }
}

}  // namespace
}  // namespace display
