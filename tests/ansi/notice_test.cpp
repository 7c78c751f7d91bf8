#include "ansi/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ansi {
namespace {

struct FitCase {
    const char* name;
    uint16_t width;
    std::string fitted;
};

const std::vector<std::string> kWordings = {"The show goes on; it needs 80x25", "Needs 80x25"};

const FitCase kFitCases[] = {
    {"the longest that fits, the last column left free", 33, "The show goes on; it needs 80x25"},
    {"a column less: the next", 32, "Needs 80x25"},
    {"none fits: the shortest cut after a whole word", 10, "Needs"},
    {"not even a word fits: nothing", 5, ""},
    {"no columns at all", 0, ""},
};

TEST(NoticeTest, NoticesTakeTheLongestWordingThatFitsAndNeverCutAWord) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitWording(kWordings, c.width), c.fitted);
    }
}

}  // namespace
}  // namespace ansi
