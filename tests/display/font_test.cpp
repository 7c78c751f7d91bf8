#include "display/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace display {
namespace {

struct GlyphCase {
    uint8_t code;
    const char* name;
    GlyphRows rows;
};

// Glyphs that differ between code pages, or from other fonts of them, as the VGA
// draws them: glyph N is code page 437's character code N.
const GlyphCase kGlyphCases[] = {
    {0x01,
     "the smiling face",
     {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00}},
    {0x41, "A", {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}},
    {0x9B,
     "the cent sign",
     {0x00, 0x18, 0x18, 0x7E, 0xC3, 0xC0, 0xC0, 0xC0, 0xC3, 0x7E, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00}},
    {0x9D,
     "the yen sign",
     {0x00, 0x00, 0xC3, 0x66, 0x3C, 0x18, 0xFF, 0x18, 0xFF, 0x18, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00}},
    {0xB3,
     "the vertical line, through the whole cell",
     {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},
    {0xE1,
     "the sharp s",
     {0x00, 0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xD8, 0xCC, 0xC6, 0xC6, 0xC6, 0xCC, 0x00, 0x00, 0x00, 0x00}},
    {0xFE,
     "the square",
     {0x00, 0x00, 0x00, 0x00, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

TEST(VgaFontTest, TheGlyphsOfCodePage437) {
    for (const GlyphCase& c : kGlyphCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(std::ranges::equal(kVgaFont.Glyph(c.code), c.rows));
    }
}

// A font of 512 glyphs shows its second 256 in the cells whose attribute has bit 3
// set; a font of 256 shows the same glyph whatever the attribute.
TEST(FontTest, TheSecondHalfOfAFontOf512) {
    std::vector<uint8_t> rows;
    for (int glyph = 0; glyph < 512; ++glyph)
        rows.insert(rows.end(), {static_cast<uint8_t>(glyph), static_cast<uint8_t>(glyph >> 8)});
    const Font font(2, rows);
    EXPECT_EQ(font.GlyphCount(), 512u);
    const struct {
        uint8_t code;
        uint8_t attribute;
        int glyph;
    } cases[] = {{0x41, 0x07, 0x41}, {0x41, 0x0F, 0x141}, {0xFF, 0x78, 0x1FF}, {0x00, 0xF7, 0x00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glyph);
        const std::span<const uint8_t> glyph = font.GlyphOfCell(c.code, c.attribute);
        EXPECT_EQ(glyph[0] | glyph[1] << 8, c.glyph);
    }
    EXPECT_TRUE(std::ranges::equal(kVgaFont.GlyphOfCell(0x41, 0x0F), kVgaFont.Glyph(0x41)));
}

TEST(FontTest, ItsSizes) {
    EXPECT_EQ(Font().GlyphHeight(), 16);
    EXPECT_EQ(Font(8).Rows().size(), 8u * 256);
    EXPECT_EQ(Font(32, 512).Rows().size(), 32u * 512);
    EXPECT_THROW(Font(0), std::invalid_argument);
    EXPECT_THROW(Font(33), std::invalid_argument);
    EXPECT_THROW(Font(16, 300), std::invalid_argument);
    EXPECT_THROW(Font(16, std::vector<uint8_t>(16 * 256 + 3)), std::invalid_argument);
    EXPECT_THROW(Font(16, std::vector<uint8_t>(16 * 128)), std::invalid_argument);
}

}  // namespace
}  // namespace display
