#include "session/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace session {
namespace {

using testing_support::TempDirectory;

// The names in `dir`, in order: what a write left behind, temporary files included.
std::vector<std::string> Names(const TempDirectory& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(OutputFileTest, ARegularFileIsReplacedWholeOrLeftAsItWas) {
    const mode_t created = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }();
    struct Row {
        const char* name;
        std::function<void(const TempDirectory&)> before;  // sets "out" up, or leaves it missing
        OutputFile::Existing existing;
        bool commit;                  // the writer gets to the end
        std::string expected;         // what "out" holds afterwards; empty: it is not there
        mode_t mode;                  // its permissions then
        std::vector<std::string> names;  // what the directory holds then
    };
    const auto old = [](mode_t mode) {
        return [mode](const TempDirectory& dir) {
            dir.Write("out", "old");
            chmod((dir / "out").c_str(), mode);
        };
    };
    const Row rows[] = {
        {"a new file, made with the permissions a create gives", [](const TempDirectory&) {},
         OutputFile::Existing::Replace, true, "new", created, {"out"}},
        {"a read-only file replaced stays read-only", old(0444), OutputFile::Existing::Replace, true, "new", 0444,
         {"out"}},
        {"a private file replaced stays private", old(0600), OutputFile::Existing::Replace, true, "new", 0600, {"out"}},
        {"a file that a write never finished stays as it was", old(0644), OutputFile::Existing::Replace, false, "old",
         0644, {"out"}},
        {"a file never finished that was not there is not made", [](const TempDirectory&) {},
         OutputFile::Existing::Replace, false, "", 0, {}},
        {"a file kept is not written over", old(0644), OutputFile::Existing::Keep, true, "old", 0644, {"out"}},
        {"a link to a file replaces the file and stays a link",
         [](const TempDirectory& dir) {
             dir.Write("real", "old");
             std::filesystem::create_symlink("real", dir / "out");
         },
         OutputFile::Existing::Replace, true, "new", created, {"out", "real"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TempDirectory dir;
        row.before(dir);
        {
            OutputFile file = OutputFile::Open((dir / "out").string(), row.existing);
            file.Stream() << "new";
            if (row.commit) {
                EXPECT_EQ(file.Commit(), row.existing == OutputFile::Existing::Replace) << file.Failure().value_or("");
            }
            EXPECT_EQ(file.NameTaken(), row.existing == OutputFile::Existing::Keep);
        }
        EXPECT_EQ(Names(dir), row.names);
        if (row.expected.empty()) continue;
        EXPECT_EQ(dir.Read("out"), row.expected);
        EXPECT_EQ(ModeOf(std::filesystem::canonical(dir / "out")), row.mode);
    }
}

TEST(OutputFileTest, WhatCannotBeWrittenSaysWhy) {
    const TempDirectory dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Row {
        std::string path;
        std::string failure;
        bool atOpen;  // else at the end
    };
    const Row rows[] = {
        {dir.Path().string(), "it is a directory", true},
        {(dir / "missing" / "out").string(), "its directory does not exist", true},
        {(dir / "fifo").string(), "it is a FIFO that no program reads", true},
        {"/dev/full", "No space left on device", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        OutputFile file = OutputFile::Open(row.path);
        EXPECT_EQ(file.Failure().has_value(), row.atOpen);
        file.Stream() << "bytes";
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.Failure(), row.failure);
        EXPECT_TRUE(file.Stream().fail());
    }
    EXPECT_EQ(Names(dir), std::vector<std::string>{"fifo"});
}

TEST(OutputFileTest, AFifoThatIsReadIsWrittenWhereItStands) {
    const TempDirectory dir;
    const std::filesystem::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile file = OutputFile::Open(fifo.string());
    file.Stream() << "through";
    EXPECT_TRUE(file.Commit()) << file.Failure().value_or("");
    char bytes[16] = {};
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 7);
    EXPECT_EQ(std::string(bytes), "through");
    close(reader);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"fifo"});
}

TEST(OutputFileTest, OneFileByTwoNamesIsTheSameFile) {
    const TempDirectory dir;
    dir.Write("there", "");
    std::filesystem::create_symlink("there", dir / "link");
    const auto same = [](const std::string& a, const std::string& b) {
        return OutputFile::Open(a).SameFileAs(OutputFile::Open(b));
    };
    EXPECT_TRUE(same((dir / "there").string(), (dir / "link").string()));
    EXPECT_TRUE(same((dir / "new").string(), (dir / "." / "new").string())) << "a name not there yet";
    EXPECT_FALSE(same((dir / "new").string(), (dir / "other").string()));
    EXPECT_TRUE(same("-", "-"));
}

}  // namespace
}  // namespace session
