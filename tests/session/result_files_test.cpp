#include "session/result_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "support/temp_directory.h"

namespace session {
namespace {

using testing_support::TempDirectory;

TEST(ResultFilesTest, ARefusedRunLeavesTheFilesAsTheyWere) {
    TempDirectory scratch;
    scratch.Write("old.json", "before");
    const std::string made = (scratch / "made.json").string();
    const std::string old = (scratch / "old.json").string();
    // The report opens, then the sound is refused: the same file as the report.
    EXPECT_FALSE(ResultFiles::Open({made, made, std::nullopt}));
    EXPECT_FALSE(scratch.Exists("made.json"));
    EXPECT_FALSE(ResultFiles::Open({old, std::nullopt, old}));
    EXPECT_EQ(scratch.Read("old.json"), "before");
    // Opened, then never written, as when the window cannot open.
    { EXPECT_TRUE(ResultFiles::Open({made, old, std::nullopt})); }
    EXPECT_FALSE(scratch.Exists("made.json"));
    EXPECT_EQ(scratch.Read("old.json"), "before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace session
