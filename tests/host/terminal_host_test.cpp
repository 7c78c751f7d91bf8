#include "host/terminal_host.h"

#include <gtest/gtest.h>

namespace host {
namespace {

struct ColorDepthCase {
    const char* name;
    const char* colorTerm;
    const char* noColor;
    ColorDepth depth;
};

const ColorDepthCase kColorDepthCases[] = {
    {"nothing said: 256 colours", nullptr, nullptr, ColorDepth::Palette256},
    {"truecolor", "truecolor", nullptr, ColorDepth::TrueColor},
    {"24bit", "24bit", nullptr, ColorDepth::TrueColor},
    {"another COLORTERM value", "yes", nullptr, ColorDepth::Palette256},
    {"NO_COLOR wins over truecolor", "truecolor", "1", ColorDepth::Monochrome},
    {"an empty NO_COLOR does not count", "truecolor", "", ColorDepth::TrueColor},
};

TEST(TerminalHostTest, ColorDepthFromTheEnvironment) {
    for (const ColorDepthCase& c : kColorDepthCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorDepthFor(c.colorTerm, c.noColor), c.depth);
    }
}

}  // namespace
}  // namespace host
