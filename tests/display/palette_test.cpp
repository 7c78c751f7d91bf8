#include "display/palette.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace display {
namespace {

struct PaletteCase {
    const char* name;
    uint8_t index;
    Rgb rgb;
    uint8_t xterm;  // worked out by hand: cube levels 00 5F 87 AF D7 FF, greys 08 to EE
};

const PaletteCase kPaletteCases[] = {
    {"black", 0, {0x00, 0x00, 0x00}, 16},
    {"blue", 1, {0x00, 0x00, 0xAA}, 19},
    {"green", 2, {0x00, 0xAA, 0x00}, 34},
    {"cyan", 3, {0x00, 0xAA, 0xAA}, 37},
    {"red", 4, {0xAA, 0x00, 0x00}, 124},
    {"magenta", 5, {0xAA, 0x00, 0xAA}, 127},
    {"brown", 6, {0xAA, 0x55, 0x00}, 130},
    {"light grey goes to the grey ramp", 7, {0xAA, 0xAA, 0xAA}, 248},
    {"dark grey goes to the grey ramp", 8, {0x55, 0x55, 0x55}, 240},
    {"light blue", 9, {0x55, 0x55, 0xFF}, 63},
    {"light green", 10, {0x55, 0xFF, 0x55}, 83},
    {"light cyan", 11, {0x55, 0xFF, 0xFF}, 87},
    {"light red", 12, {0xFF, 0x55, 0x55}, 203},
    {"light magenta", 13, {0xFF, 0x55, 0xFF}, 207},
    {"yellow", 14, {0xFF, 0xFF, 0x55}, 227},
    {"white", 15, {0xFF, 0xFF, 0xFF}, 231},
    {"high bits of the index are ignored", 0x1C, {0xFF, 0x55, 0x55}, 203},
};

TEST(PaletteTest, AdapterColours) {
    for (const PaletteCase& c : kPaletteCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaletteColor(c.index), c.rgb);
        EXPECT_EQ(NearestXterm256(c.rgb), c.xterm);
    }
}

struct NearestCase {
    const char* name;
    Rgb color;
    uint8_t xterm;
};

const NearestCase kNearestCases[] = {
    {"a cube colour exactly", {0x5F, 0x87, 0xAF}, 67},
    {"a ramp grey exactly", {0x80, 0x80, 0x80}, 244},
    {"lightest ramp grey", {0xEE, 0xEE, 0xEE}, 255},
    {"near black ties cube and ramp; the lower wins", {0x04, 0x04, 0x04}, 16},
    {"just past the tie goes to the ramp", {0x05, 0x05, 0x05}, 232},
    {"a colour between two cube levels", {0x70, 0x00, 0x00}, 52},
    {"orange", {0xFF, 0x80, 0x00}, 208},
};

TEST(PaletteTest, NearestXterm256) {
    for (const NearestCase& c : kNearestCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearestXterm256(c.color), c.xterm);
    }
}

TEST(PaletteTest, XtermColor) {
    struct XtermCase {
        uint8_t index;
        Rgb color;
    };
    const XtermCase cases[] = {
        {16, {0x00, 0x00, 0x00}},  {21, {0x00, 0x00, 0xFF}},  {67, {0x5F, 0x87, 0xAF}},  {196, {0xFF, 0x00, 0x00}},
        {231, {0xFF, 0xFF, 0xFF}}, {232, {0x08, 0x08, 0x08}}, {255, {0xEE, 0xEE, 0xEE}}, {3, {0x00, 0x00, 0x00}},
    };
    for (const XtermCase& c : cases) {
        SCOPED_TRACE(int{c.index});
        EXPECT_EQ(XtermColor(c.index), c.color);
    }
}

TEST(PaletteTest, NearestPaletteIndex) {
    struct IndexCase {
        const char* name;
        Rgb color;
        int candidates;
        uint8_t index;
    };
    const IndexCase cases[] = {
        {"an adapter colour exactly", {0xAA, 0x55, 0x00}, 16, 6},
        {"pure red is nearer red than light red", {0xFF, 0x00, 0x00}, 16, 4},
        {"orange ties brown and light red; the lower wins", {0xFF, 0x87, 0x00}, 16, 6},
        {"white among sixteen", {0xF0, 0xF0, 0xF0}, 16, 15},
        {"white among eight is light grey", {0xF0, 0xF0, 0xF0}, 8, 7},
        {"one candidate is black", {0xFF, 0xFF, 0xFF}, 1, 0},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearestPaletteIndex(c.color, c.candidates), c.index);
    }
}

// 6-bit DAC levels and 8-bit ones: each of the adapter's colours goes to the DAC
// and back as it was, and a level goes to the nearest of the 64.
TEST(PaletteTest, DacLevels) {
    for (uint8_t index = 0; index < 16; ++index) {
        SCOPED_TRACE(int{index});
        EXPECT_EQ(RgbOf(DacColorOf(PaletteColor(index))), PaletteColor(index));
    }
    const struct {
        Rgb rgb;
        platform::DacColor dac;
    } cases[] = {
        {{0x00, 0xAA, 0xFF}, {0, 42, 63}},
        {{0x01, 0x02, 0x03}, {0, 0, 1}},    // 2 * 63 / 255 is 0.49, 3 * 63 / 255 is 0.74
        {{0x80, 0xFE, 0x7E}, {32, 63, 31}},  // 31.6, 62.75 and 31.1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DacColorOf(c.rgb), c.dac);
    }
    EXPECT_EQ(RgbOf({63, 32, 1}), (Rgb{0xFF, 0x82, 0x04}));  // the top two bits below: 32 is 80h + 02h
}

}  // namespace
}  // namespace display
