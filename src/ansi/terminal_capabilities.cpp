#include "ansi/terminal_capabilities.h"

#include <cstdlib>
#include <string_view>

namespace ansi {
namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

bool SetAndNotEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

ColorDepth DepthOf(const TerminalEnvironment& environment, const TerminfoEntry& entry) {
    if (SetAndNotEmpty(environment.noColor) || entry.colors < 8) return ColorDepth::Monochrome;
    const std::string colorTerm = environment.colorTerm.value_or("");
    if (entry.directColor || colorTerm == "truecolor" || colorTerm == "24bit") return ColorDepth::TrueColor;
    if (entry.colors >= 256) return ColorDepth::Palette256;
    if (entry.colors >= 16) return ColorDepth::Palette16;
    return ColorDepth::Palette8;
}

LineScrolling ScrollingOf(const TerminfoEntry& entry) {
    if (entry.scrollRegion && entry.scrollByCount) return LineScrolling::ScrollRegion;
    if (entry.insertDeleteLines) return LineScrolling::InsertDelete;
    return LineScrolling::None;
}

}  // namespace

TerminalEnvironment TerminalEnvironment::OfProcess() {
    return {Variable("TERM"), Variable("COLORTERM"), Variable("NO_COLOR")};
}

TerminalCapabilities PlainAnsi(const TerminalEnvironment& environment) {
    return {SetAndNotEmpty(environment.noColor) ? ColorDepth::Monochrome : ColorDepth::Palette8, false, false, false,
            false, LineScrolling::None, false};
}

TerminalChoice ChooseCapabilities(const TerminalEnvironment& environment, const std::optional<TerminfoEntry>& entry) {
    if (!SetAndNotEmpty(environment.term)) return {std::nullopt, "TERM is not set", std::nullopt};
    const std::string named = "TERM=" + *environment.term;
    if (!entry) {
        return {PlainAnsi(environment),
                {},
                NoticeText{{named + " is unknown here: plain ANSI, 8 colours; the show goes on",
                            named + " is unknown here: plain ANSI, 8 colours", "Unknown TERM: plain ANSI, 8 colours",
                            "Unknown TERM"},
                           named + " is not in this machine's terminfo database; the screen was drawn with plain "
                                   "ANSI sequences in 8 colours"}};
    }
    if (!entry->addressesCursor) return {std::nullopt, named + " cannot place the cursor", std::nullopt};
    if (!entry->ansiCursorAddress) {
        return {std::nullopt, named + " does not place the cursor with ANSI sequences", std::nullopt};
    }
    return {TerminalCapabilities{DepthOf(environment, *entry), entry->cursorShape, entry->cursorVisibility,
                                 entry->bracketedPaste, entry->alternateScreen, ScrollingOf(*entry),
                                 entry->repeatCharacter},
            {},
            std::nullopt};
}

TerminalChoice ChooseCapabilitiesOfProcess() {
    const TerminalEnvironment environment = TerminalEnvironment::OfProcess();
    return ChooseCapabilities(environment,
                              SetAndNotEmpty(environment.term) ? ReadTerminfo(*environment.term) : std::nullopt);
}

}  // namespace ansi
