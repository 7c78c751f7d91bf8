#include "picture_tool/private/picture_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace picture_tool {
namespace {

// A source of 25 rows of `columns` cells: glyph rows of "Ab", colour rows of "ab",
// and a legend for 'a' and 'b'. `change` edits its lines (from 0) before it is read.
std::string Source(int columns, const std::function<void(std::vector<std::string>&)>& change = {}) {
    std::vector<std::string> lines{"# a picture", "glyphs"};
    for (int row = 0; row < 25; ++row) lines.push_back(row == 0 ? "Ab" : "");
    lines.push_back("colours");
    for (int row = 0; row < 25; ++row) lines.push_back("ab" + std::string(static_cast<std::size_t>(columns - 2), 'a'));
    lines.insert(lines.end(), {"legend", "a 07 grey on black", "b 1E yellow on blue"});
    if (change) change(lines);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<uint8_t> Read(const std::string& source, int columns = 80) {
    std::istringstream in(source);
    return ReadPictureSource(in, columns);
}

TEST(PictureSourceTest, GlyphsAndColoursMakeTheCells) {
    for (const int columns : {80, 40}) {
        const std::vector<uint8_t> cells = Read(Source(columns), columns);
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(25 * columns * 2));
        EXPECT_EQ(std::vector<uint8_t>(cells.begin(), cells.begin() + 6),
                  (std::vector<uint8_t>{'A', 0x07, 'b', 0x1E, ' ', 0x07}))
            << "a short row is filled up with blanks";
    }
}

struct MistakeCase {
    const char* name;
    std::function<void(std::vector<std::string>&)> change;
    std::string message;
};

// Each mistake is told with its line, the grid's row and column where a cell is at
// fault, the key or glyph, and the count found against the count wanted.
TEST(PictureSourceTest, MistakesAreToldWithWhereAndWhat) {
    const MistakeCase cases[] = {
        {"a colour row too short", [](auto& lines) { lines[30].pop_back(); },
         "line 31: colours row 3: 79 colour keys; a row of the 80-column screen takes 80"},
        {"a glyph row too long", [](auto& lines) { lines[4] = std::string(81, 'x'); },
         "line 5: glyphs row 3: 81 glyphs; a row of the 80-column screen takes at most 80"},
        {"a key not in the legend", [](auto& lines) { lines[33][11] = 'z'; },
         "line 34: colours row 6, column 12: the key 'z' is not in the legend"},
        {"a glyph outside code page 437", [](auto& lines) { lines[2] = "A\xE2\x82\xAC"; },
         "line 3: glyphs row 1, column 2: '\xE2\x82\xAC' is no glyph of code page 437"},
        {"bytes that are not UTF-8", [](auto& lines) { lines[2] = "A\xFF"; }, "line 3: not UTF-8 at byte 2"},
        {"a key twice", [](auto& lines) { lines.push_back("a 70 reverse"); },
         "line 57: the key 'a' is in the legend twice; it is first on line 55"},
        {"a bad legend line", [](auto& lines) { lines[55] = "b 1G"; },
         "line 56: a legend line is a key, two hexadecimal digits and a description, not \"b 1G\""},
        {"a grid cut short", [](auto& lines) { lines.resize(20); },
         "line 20: glyphs needs 25 rows; the file ends after 18 rows"},
        {"a second grid", [](auto& lines) { lines.push_back("glyphs"); },
         "line 57: a second glyphs section; the first begins on line 2"},
        {"no legend", [](auto& lines) { lines.resize(53); },
         "line 53: a picture needs glyphs, colours and a legend; this source has no legend"},
        {"a stray line", [](auto& lines) { lines[0] = "picture"; },
         "line 1: expected glyphs, colours, legend or a comment, not \"picture\""},
    };
    for (const MistakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)Read(Source(80, c.change));
            ADD_FAILURE() << "the source was taken";
        } catch (const SourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace picture_tool
