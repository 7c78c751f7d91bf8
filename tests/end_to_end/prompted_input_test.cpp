// The two prompts of the show on the real program with the bundled pictures: each
// picture in turn beneath its prompt, the prompt on row 24 with the typing from column
// 16, the reply, the redo and overflow answers, the scroll when the typing reaches the
// right edge, and a break typed ahead while a picture loads.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "end_to_end/run_program.h"

namespace end_to_end {
namespace {

// A bundled picture: a whole screen for B800:0000 after its 7-byte header.
class Picture {
public:
    explicit Picture(const char* name) {
        std::ifstream file(std::filesystem::path(PICTURES_DIR) / name, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    [[nodiscard]] bool CoversTheScreen() const {
        return bytes_.size() >= kHeader + kScreenBytes &&
               bytes_.compare(0, kHeader, "\xFD\x00\xB8\x00\x00\xA0\x0F", 7) == 0;
    }
    // Cells of row `row` (from 1) from `column` on, as the report's hex digits.
    [[nodiscard]] std::string Cells(int row, int column = 1) const {
        std::string hex;
        for (int at = column; at <= 80; ++at) {
            const std::size_t cell = kHeader + static_cast<std::size_t>(((row - 1) * 80 + at - 1) * 2);
            char digits[5];
            std::snprintf(digits, sizeof digits, "%02X%02X", static_cast<unsigned char>(bytes_[cell]),
                          static_cast<unsigned char>(bytes_[cell + 1]));
            hex += digits;
        }
        return hex;
    }

private:
    static constexpr std::size_t kHeader = 7;
    static constexpr std::size_t kScreenBytes = 4000;
    std::string bytes_;
};

const Picture& FirstPicture() {
    static const Picture picture("demo1.pic");
    return picture;
}
const Picture& SecondPicture() {
    static const Picture picture("demo2.pic");
    return picture;
}

// The cells that the program writes for `text`, in attribute 07h.
std::string TextCells(const std::string& text) {
    std::string hex;
    for (const char c : text) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%02X07", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

std::string CellsFrom(const ShowRun& run, int row, int column = 1) {
    return run.report.at("cells")
        .at(static_cast<std::size_t>(row - 1))
        .get<std::string>()
        .substr(static_cast<std::size_t>(column - 1) * 4);
}

// Screen rows `first` to `last` hold picture rows from `pictureRow` on: the picture
// has scrolled up by `pictureRow` - `first` rows.
void ExpectPictureRows(const ShowRun& run, int first, int last, const Picture& picture, int pictureRow) {
    for (int row = first; row <= last; ++row) {
        EXPECT_EQ(CellsFrom(run, row), picture.Cells(pictureRow + row - first)) << "row " << row;
    }
}

std::vector<std::string> Rows(const ShowRun& run, int first, int last) {
    std::vector<std::string> rows;
    for (int row = first; row <= last; ++row) rows.push_back(run.Row(row));
    return rows;
}

std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

class PromptedInputEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FirstPicture().CoversTheScreen() && SecondPicture().CoversTheScreen())
            << "the bundled pictures are whole screens for B800:0000";
    }
    static ShowRun Show(const std::string& keys, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--dir", PICTURES_DIR, "--keys", keys};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunSlideshow(arguments);
    }
};

TEST_F(PromptedInputEndToEnd, TheWholeShowStoresTheSecondAnswer) {
    const ShowRun run = Show("{Enter}12.5{Enter}");
    EXPECT_EQ(run.finished.exitStatus, 0);
    EXPECT_EQ(run.report.at("endStatus"), 0);
    EXPECT_EQ(run.report.at("reply"), "00004884");
    int opens = 0;
    for (const auto& call : run.report.at("dosCalls")) opens += call == "0F";
    EXPECT_EQ(opens, 2) << "both pictures were opened";
    // The second picture, moved up by the end of the answered line and by the end of
    // the program; the prompt and the typing on what was row 24, the rest of that row
    // still the picture's; row 25 never scrolls.
    ExpectPictureRows(run, 1, 21, SecondPicture(), 3);
    EXPECT_EQ(CellsFrom(run, 22), TextCells("press any key? 12.5") + SecondPicture().Cells(24, 20));
    EXPECT_EQ(CellsFrom(run, 23), TextCells(Repeat(' ', 80)));
    EXPECT_EQ(CellsFrom(run, 24), TextCells(Repeat(' ', 80)));
    ExpectPictureRows(run, 25, 25, SecondPicture(), 25);
    EXPECT_EQ(run.report.at("cursor"),
              nlohmann::json({{"row", 24}, {"column", 1}, {"visible", true}, {"start", 6}, {"stop", 7}}));
}

TEST_F(PromptedInputEndToEnd, EachPromptShowsItsPictureBeneathIt) {
    struct Row {
        const char* name;
        const char* keys;  // then Ctrl-Break, once they are used up
        const Picture& picture;
    };
    const Row rows[] = {
        {"the first prompt", "", FirstPicture()},
        {"the second prompt", "{Enter}", SecondPicture()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ShowRun run = Show(row.keys);
        EXPECT_EQ(run.finished.exitStatus, 3);
        ExpectPictureRows(run, 1, 21, row.picture, 3);
        EXPECT_EQ(Rows(run, 22, 24), (std::vector<std::string>{"press any key?", "*Break*", ""}));
        EXPECT_EQ(CellsFrom(run, 22), TextCells("press any key? ") + row.picture.Cells(24, 16));
        ExpectPictureRows(run, 25, 25, row.picture, 25);
    }
}

TEST_F(PromptedInputEndToEnd, TheEchoThatReachesTheRightEdgeOfRow24ScrollsThePicture) {
    const std::string zeros = Repeat('0', 65);
    const ShowRun run = Show(zeros + "12");
    // One row more than a break alone moves it.
    ExpectPictureRows(run, 1, 20, FirstPicture(), 4);
    EXPECT_EQ(Rows(run, 21, 24), (std::vector<std::string>{"press any key? " + zeros, "12", "*Break*", ""}));
}

TEST_F(PromptedInputEndToEnd, BadLinesAreAskedForAgainAndAnOverflowSaysSoFirst) {
    const ShowRun run = Show("1E39{Enter}abc{Enter}1,2{Enter}7");
    EXPECT_EQ(Rows(run, 15, 24),
              (std::vector<std::string>{"press any key? 1E39", "Overflow", "?Redo from start", "press any key? abc",
                                        "?Redo from start", "press any key? 1,2", "?Redo from start",
                                        "press any key? 7", "*Break*", ""}));
}

TEST_F(PromptedInputEndToEnd, TheAnswerAfterARedoIsTheOneStored) {
    struct Row {
        const char* keys;
        const char* reply;
    };
    const Row rows[] = {
        {"1E39{Enter}7{Enter}{Enter}", "00000000"},  // the second prompt's empty line is 0
        {"{Enter}1E39{Enter}x{Enter}7{Enter}", "00006083"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        const ShowRun run = Show(row.keys);
        EXPECT_EQ(run.finished.exitStatus, 0);
        EXPECT_EQ(run.report.at("reply"), row.reply);
    }
}

TEST_F(PromptedInputEndToEnd, ABreakTypedAheadDuringALoadStopsAtTheFirstKeyRead) {
    for (const char* key : {"{Ctrl-Break}", "{Ctrl-C}"}) {
        SCOPED_TRACE(key);
        // The keys typed after it wait in the BIOS buffer and are never read.
        const ShowRun run = Show("", {"--typeahead", std::string(key) + "12{Enter}"});
        EXPECT_EQ(run.finished.exitStatus, 3);
        EXPECT_EQ(run.report.at("endStatus"), 3);
        EXPECT_EQ(run.report.at("reply"), "00000000");
        EXPECT_EQ(Rows(run, 22, 24), (std::vector<std::string>{"press any key?", "*Break*", ""}));
    }
}

}  // namespace
}  // namespace end_to_end
