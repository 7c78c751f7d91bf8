#include "session/host_text.h"

#include <gtest/gtest.h>

namespace session {
namespace {

TEST(HostTextTest, MachineBytesAreGlyphsAndNeverControls) {
    const display::GlyphSet utf8;
    // 9Bh is an eight-bit CSI to a terminal, 7Fh DEL, 1Bh ESC: as CP437 they are
    // glyphs like any other.
    EXPECT_EQ(GlyphText("C:\\DEMO\x9B\x7F\x1B.PIC", utf8), "C:\\DEMO¢⌂←.PIC");
    // A charset without the glyphs gets their nearest ASCII shapes, never the bytes.
    const std::string ascii = GlyphText("\x9B\x7F\x1B\xC9", display::GlyphSet::ForCharset("ANSI_X3.4-1968"));
    for (const char c : ascii) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(static_cast<uint8_t>(c));
}

TEST(HostTextTest, HostTextKeepsWhatPrintsAndEscapesTheRest) {
    struct Row {
        const char* name;
        std::string text;
        bool keepUtf8;
        std::string escaped;
    };
    const Row rows[] = {
        {"a plain path", "/home/me/demo1.pic", true, "/home/me/demo1.pic"},
        {"ASCII's controls and DEL", "a\x1B[2Jb\x7F", true, "a\\x1B[2Jb\\x7F"},
        {"an eight-bit CSI alone",
         "demo\x9B"
         "1.pic",
         true, "demo\\x9B1.pic"},
        {"a C1 control in UTF-8",
         "a\xC2\x9B"
         "b",
         true, "a\\xC2\\x9Bb"},
        {"a letter in UTF-8", "/home/jos\xC3\xA9", true, "/home/jos\xC3\xA9"},
        {"a letter, for a charset that is no UTF-8", "/home/jos\xC3\xA9", false, "/home/jos\\xC3\\xA9"},
        {"an overlong form", "\xC0\xAF", true, "\\xC0\\xAF"},
        {"a sequence cut short", "\xE2\x94", true, "\\xE2\\x94"},
        {"a box line", "\xE2\x95\x94", true, "\xE2\x95\x94"},
    };
    for (const Row& row : rows) EXPECT_EQ(EscapedText(row.text, row.keepUtf8), row.escaped) << row.name;
}

}  // namespace
}  // namespace session
