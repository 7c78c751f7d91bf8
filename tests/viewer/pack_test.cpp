#include "viewer/pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "support/zip_file.h"
#include "viewer/viewer_pieces.h"

namespace viewer {
namespace {

using testing_support::TempDirectory;

std::vector<std::string> Names(const std::vector<PackEntry>& entries) {
    std::vector<std::string> names;
    for (const PackEntry& entry : entries) names.push_back(entry.name);
    return names;
}

// A pack's files in name order with its FILE_ID.DIZ first, whether the pack is a
// folder or a .zip; inputs in the order given; each file's bytes as they were.
TEST(PackTest, PiecesInOrder) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_directory(dir / "folder" / "inner");
    std::vector<std::pair<std::string, std::vector<uint8_t>>> zipped;
    // Written out of order, and the cover in small letters.
    for (const char* name : {"b.ans", "file_id.diz", "a.bin", "C.txt"}) {
        const std::string bytes = std::string("bytes of ") + name;
        dir.Write(std::string("folder/") + name, bytes);
        zipped.emplace_back(std::string("pack/") + name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    zipped.emplace_back("pack/inner/", std::vector<uint8_t>{});
    testing_support::WriteZip(dir / "pack.ZIP", zipped);
    dir.Write("single.ans", "bytes of single.ans");

    const std::vector<PackEntry> pack = OpenPack({dir / "single.ans", dir / "folder", dir / "pack.ZIP"});
    const std::string folder = (dir / "folder").string() + "/";
    const std::string zip = (dir / "pack.ZIP").string() + "/pack/";
    EXPECT_EQ(Names(pack), (std::vector<std::string>{(dir / "single.ans").string(), folder + "file_id.diz",
                                                     folder + "C.txt", folder + "a.bin", folder + "b.ans",
                                                     zip + "file_id.diz", zip + "C.txt", zip + "a.bin",
                                                     zip + "b.ans"}));
    for (const PackEntry& entry : pack) {
        const std::vector<uint8_t> bytes = entry.read();
        const std::string name = entry.name.substr(entry.name.find_last_of('/') + 1);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bytes of " + name) << entry.name;
    }
}

TEST(PackTest, WhatCannotBeRead) {
    const TempDirectory dir;
    dir.Write("broken.zip", "no zip at all");
    try {
        (void)OpenPack({dir / "broken.zip"});
        ADD_FAILURE() << "a broken .zip opened";
    } catch (const PackError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.zip: is no .zip that can be read"), std::string::npos) << e.what();
    }
    // A missing file is told when it is read, as any piece is read when shown.
    const std::vector<PackEntry> missing = OpenPack({dir / "missing.ans"});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_THROW((void)missing[0].read(), PackError);
    EXPECT_THROW((void)ReadHostFile(dir.Path()), PackError);
}

}  // namespace
}  // namespace viewer
