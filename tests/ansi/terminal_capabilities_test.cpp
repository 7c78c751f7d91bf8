#include "ansi/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ansi {
namespace {

// An entry of a colour terminal of today: 256 colours, every feature.
TerminfoEntry Modern() {
    return {.colors = 256,
            .addressesCursor = true,
            .ansiCursorAddress = true,
            .cursorVisibility = true,
            .cursorShape = true,
            .bracketedPaste = true,
            .alternateScreen = true,
            .scrollRegion = true,
            .scrollByCount = true,
            .insertDeleteLines = true,
            .repeatCharacter = true};
}

TerminfoEntry WithColors(int colors) {
    TerminfoEntry entry = Modern();
    entry.colors = colors;
    return entry;
}

TerminfoEntry Direct() {
    TerminfoEntry entry = Modern();
    entry.directColor = true;
    return entry;
}

// vt100's: the cursor is placed and a scroll region set, nothing else of what the
// front ends use.
constexpr TerminfoEntry kVt100{.addressesCursor = true, .ansiCursorAddress = true, .scrollRegion = true};

TerminfoEntry Without(bool TerminfoEntry::*feature) {
    TerminfoEntry entry = Modern();
    entry.*feature = false;
    return entry;
}

struct ChoiceCase {
    const char* name;
    TerminalEnvironment environment;
    std::optional<TerminfoEntry> entry;
    std::optional<TerminalCapabilities> expected;
    std::string notDrawn = {};
    bool notice = false;  // a notice that the terminal is drawn on with less
};

constexpr TerminalCapabilities Full(ColorDepth depth) {
    return {depth, true, true, true, true, LineScrolling::ScrollRegion, true};
}

TerminfoEntry WithScrolling(bool scrollRegion, bool scrollByCount, bool insertDeleteLines) {
    TerminfoEntry entry = Modern();
    entry.scrollRegion = scrollRegion;
    entry.scrollByCount = scrollByCount;
    entry.insertDeleteLines = insertDeleteLines;
    return entry;
}

constexpr TerminalCapabilities ScrollingBy(LineScrolling scrolling) {
    return {ColorDepth::Palette256, true, true, true, true, scrolling, true};
}

const ChoiceCase kChoiceCases[] = {
    {"256 colours", {"xterm-256color", {}, {}}, Modern(), Full(ColorDepth::Palette256)},
    {"COLORTERM=truecolor", {"xterm-256color", "truecolor", {}}, Modern(), Full(ColorDepth::TrueColor)},
    {"COLORTERM=24bit", {"xterm-256color", "24bit", {}}, Modern(), Full(ColorDepth::TrueColor)},
    {"another COLORTERM value", {"xterm-256color", "yes", {}}, Modern(), Full(ColorDepth::Palette256)},
    {"the RGB flag", {"xterm-direct", {}, {}}, Direct(), Full(ColorDepth::TrueColor)},
    {"88 colours have the sixteen", {"rxvt-unicode", {}, {}}, WithColors(88), Full(ColorDepth::Palette16)},
    {"16 colours", {"xterm-16color", {}, {}}, WithColors(16), Full(ColorDepth::Palette16)},
    {"8 colours", {"xterm", {}, {}}, WithColors(8), Full(ColorDepth::Palette8)},
    {"2 colours", {"xterm-mono", {}, {}}, WithColors(2), Full(ColorDepth::Monochrome)},
    {"no colours, even with COLORTERM",
     {"vt100", "truecolor", {}},
     kVt100,
     TerminalCapabilities{ColorDepth::Monochrome, false, false, false, false, LineScrolling::None, false}},
    {"NO_COLOR wins over truecolor", {"xterm-256color", "truecolor", "1"}, Modern(), Full(ColorDepth::Monochrome)},
    {"an empty NO_COLOR does not count", {"xterm-256color", "truecolor", ""}, Modern(), Full(ColorDepth::TrueColor)},
    {"no cursor shape",
     {"linux", {}, {}},
     Without(&TerminfoEntry::cursorShape),
     TerminalCapabilities{ColorDepth::Palette256, false, true, true, true, LineScrolling::ScrollRegion, true}},
    {"no cursor visibility",
     {"t", {}, {}},
     Without(&TerminfoEntry::cursorVisibility),
     TerminalCapabilities{ColorDepth::Palette256, true, false, true, true, LineScrolling::ScrollRegion, true}},
    {"no bracketed paste",
     {"screen", {}, {}},
     Without(&TerminfoEntry::bracketedPaste),
     TerminalCapabilities{ColorDepth::Palette256, true, true, false, true, LineScrolling::ScrollRegion, true}},
    {"no repeated character",
     {"t", {}, {}},
     Without(&TerminfoEntry::repeatCharacter),
     TerminalCapabilities{ColorDepth::Palette256, true, true, true, true, LineScrolling::ScrollRegion, false}},
    {"no alternate screen",
     {"t", {}, {}},
     Without(&TerminfoEntry::alternateScreen),
     TerminalCapabilities{ColorDepth::Palette256, true, true, true, false, LineScrolling::ScrollRegion, true}},
    {"insert and delete line without scrolling by a count",
     {"t", {}, {}},
     WithScrolling(true, false, true),
     ScrollingBy(LineScrolling::InsertDelete)},
    {"scrolling by a count without a region",
     {"t", {}, {}},
     WithScrolling(false, true, true),
     ScrollingBy(LineScrolling::InsertDelete)},
    {"a scroll region alone cannot scroll by a count", {"t", {}, {}}, WithScrolling(true, false, false),
     ScrollingBy(LineScrolling::None)},
    {"TERM unset", {{}, {}, {}}, std::nullopt, std::nullopt, "TERM is not set"},
    {"TERM empty", {"", {}, {}}, std::nullopt, std::nullopt, "TERM is not set"},
    {"an unknown type: plain ANSI in 8 colours",
     {"nosuch", "truecolor", {}},
     std::nullopt,
     TerminalCapabilities{ColorDepth::Palette8, false, false, false, false, LineScrolling::None, false},
     {},
     true},
    {"an unknown type with NO_COLOR",
     {"nosuch", {}, "1"},
     std::nullopt,
     TerminalCapabilities{ColorDepth::Monochrome, false, false, false, false, LineScrolling::None, false},
     {},
     true},
    {"dumb", {"dumb", {}, {}}, TerminfoEntry{}, std::nullopt, "TERM=dumb cannot place the cursor"},
    {"a cursor placed otherwise than by CSI",
     {"vt52", {}, {}},
     TerminfoEntry{.colors = 0, .addressesCursor = true},
     std::nullopt,
     "TERM=vt52 does not place the cursor with ANSI sequences"},
};

TEST(TerminalCapabilitiesTest, ChosenFromTheEntryAndTheEnvironment) {
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        const TerminalChoice choice = ChooseCapabilities(c.environment, c.entry);
        EXPECT_EQ(choice.capabilities, c.expected);
        EXPECT_EQ(choice.notDrawn, c.notDrawn);
        EXPECT_EQ(choice.notice.has_value(), c.notice);
        if (choice.notice) {
            EXPECT_NE(choice.notice->wordings.front().find("TERM=" + *c.environment.term), std::string::npos);
            EXPECT_FALSE(choice.notice->afterwards.empty());
        }
    }
}

struct EntryCase {
    const char* term;
    std::optional<TerminfoEntry> expected;
};

// Entries of the terminfo database that every Debian system has.
const EntryCase kEntryCases[] = {
    {"dumb", TerminfoEntry{}},
    {"vt100", kVt100},
    {"vt52", TerminfoEntry{.addressesCursor = true}},
    {"linux", TerminfoEntry{.colors = 8,
                            .addressesCursor = true,
                            .ansiCursorAddress = true,
                            .cursorVisibility = true,
                            .scrollRegion = true,
                            .insertDeleteLines = true}},
    {"xterm-256color", Modern()},
    {"tmux-256color", Without(&TerminfoEntry::repeatCharacter)},
    {"no-such-terminal-type", std::nullopt},
};

TEST(TerminalCapabilitiesTest, ReadFromTheTerminfoDatabase) {
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(ReadTerminfo(c.term), c.expected);
    }
}

}  // namespace
}  // namespace ansi
