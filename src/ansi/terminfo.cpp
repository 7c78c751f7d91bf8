// The one file that sees the terminfo library: its header defines macros named
// after every capability (columns, lines...), which must not reach other code.
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <string_view>

#include "ansi/terminal_capabilities.h"

namespace ansi {
namespace {

// A string capability the entry has: the library answers null when it is absent
// and (char*)-1 when the name is no string capability at all.
const char* StringOf(const char* name) {
    char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

bool Has(const char* name) { return StringOf(name) != nullptr; }

// The capability is the ANSI control sequence the renderer sends for it.
bool IsAnsi(const char* name) {
    const char* value = StringOf(name);
    return value != nullptr && std::string_view(value).starts_with("\x1b[");
}

bool Holds(const char* name, std::string_view part) {
    const char* value = StringOf(name);
    return value != nullptr && std::string_view(value).find(part) != std::string_view::npos;
}

}  // namespace

std::optional<TerminfoEntry> ReadTerminfo(const std::string& term) {
    int status = 0;
    // With a status to fill in, the library reports a missing entry instead of
    // printing and exiting; fd -1 reads the entry alone, no terminal's size.
    if (setupterm(term.c_str(), -1, &status) != OK) return std::nullopt;
    TerminfoEntry entry;
    entry.colors = std::max(tigetnum("colors"), 0);
    entry.directColor = tigetflag("RGB") > 0;
    const char* cursorAddress = StringOf("cup");
    entry.addressesCursor = cursorAddress != nullptr;
    entry.ansiCursorAddress = cursorAddress != nullptr && std::string_view(cursorAddress).starts_with("\x1b[");
    entry.cursorVisibility = Has("civis") && Has("cnorm");
    entry.cursorShape = Has("Ss");
    entry.bracketedPaste = Has("BE");
    entry.alternateScreen = Holds("smcup", "\x1b[?1049h") && Holds("rmcup", "\x1b[?1049l");
    entry.scrollRegion = IsAnsi("csr");
    entry.scrollByCount = IsAnsi("indn") && IsAnsi("rin");
    entry.insertDeleteLines = IsAnsi("il") && IsAnsi("dl");
    // The character itself, then CSI count-1 b.
    entry.repeatCharacter = Holds("rep", "\x1b[") && std::string_view(StringOf("rep")).ends_with('b');
    del_curterm(cur_term);
    return entry;
}

}  // namespace ansi
