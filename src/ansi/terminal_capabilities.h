#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ansi/notice.h"

namespace ansi {

// The colours a terminal shows.
enum class ColorDepth {
    TrueColor,   // 24-bit colour sequences
    Palette256,  // the xterm 256-colour set
    Palette16,   // the eight colours and their bright forms
    Palette8,    // eight colours; a bright foreground is bold
    Monochrome,  // no colour sequences: the looks of the monochrome adapter
};

// What the terminal's terminfo entry says of the things the show draws with.
struct TerminfoEntry {
    int colors = 0;                  // colors#, 0 when absent
    bool directColor = false;        // the RGB flag: 24-bit colour sequences
    bool addressesCursor = false;    // cup: the cursor can be placed at all
    bool ansiCursorAddress = false;  // cup is CSI row ; column H, the form the show sends
    bool cursorVisibility = false;   // civis and cnorm
    bool cursorShape = false;        // Ss, the cursor-style sequence
    bool bracketedPaste = false;     // BE
    bool alternateScreen = false;    // smcup and rmcup, as the xterm's alternate screen (?1049)
    bool scrollRegion = false;       // csr, CSI top ; bottom r
    bool scrollByCount = false;      // indn and rin, CSI n S and CSI n T
    bool insertDeleteLines = false;  // il and dl, CSI n L and CSI n M
    bool repeatCharacter = false;    // rep, the character then CSI n b

    friend bool operator==(const TerminfoEntry&, const TerminfoEntry&) = default;
};

// The entry for terminal type `term` from the terminfo database, or nothing when
// the database has none.
[[nodiscard]] std::optional<TerminfoEntry> ReadTerminfo(const std::string& term);

// The environment variables that say what the terminal is and what it should show.
struct TerminalEnvironment {
    std::optional<std::string> term;       // TERM
    std::optional<std::string> colorTerm;  // COLORTERM: "truecolor" or "24bit" for 24-bit colour
    std::optional<std::string> noColor;    // NO_COLOR: set and not empty, no colour

    // The variables of this process.
    [[nodiscard]] static TerminalEnvironment OfProcess();
};

// How the terminal can move lines of its screen up or down, so that a screen that
// scrolled is drawn as the rows that came in.
enum class LineScrolling : uint8_t {
    None,          // it cannot: the rows are drawn again
    ScrollRegion,  // a scroll region (csr) scrolled by a count (indn, rin)
    InsertDelete,  // lines deleted and inserted (dl, il)
};

// What the terminal front end may send.
struct TerminalCapabilities {
    ColorDepth colorDepth = ColorDepth::Palette256;
    bool cursorShape = true;       // the underline and block cursor of insert mode
    bool cursorVisibility = true;  // the cursor hidden where the program hides it
    bool bracketedPaste = true;    // a paste arrives marked, so its text is never a command key
    bool alternateScreen = true;   // a screen of its own for a full-screen program, the shell's kept
    LineScrolling lineScrolling = LineScrolling::None;
    bool repeatCharacter = false;  // a glyph repeated (REP) rather than written again

    friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// The terminal is drawn on with `capabilities`, or, when it cannot be, `notDrawn`
// says why ("TERM=dumb cannot place the cursor"). `notice` tells of a terminal
// drawn on with less than it may have.
struct TerminalChoice {
    std::optional<TerminalCapabilities> capabilities;
    std::string notDrawn;
    std::optional<NoticeText> notice;
};

// The capabilities of a terminal whose type terminfo does not know, as when ssh
// brings a newer terminal's TERM to a machine without its entry: what every
// terminal of the last decades has, the cursor placed with ANSI sequences and the
// eight colours, none without NO_COLOR.
[[nodiscard]] TerminalCapabilities PlainAnsi(const TerminalEnvironment& environment);

// Chooses from the terminfo entry of the environment's TERM (`entry`, nothing when
// there is none): colour depth from NO_COLOR, then COLORTERM or the RGB flag for
// 24-bit colour where the entry has colour at all, then the entry's colour count; a
// terminal that cannot place the cursor with the sequences the show sends is not
// drawn on; one that terminfo does not know is drawn on in plain ANSI, with a
// notice.
[[nodiscard]] TerminalChoice ChooseCapabilities(const TerminalEnvironment& environment,
                                                const std::optional<TerminfoEntry>& entry);

// The choice for this process's terminal: its environment and its terminfo entry.
[[nodiscard]] TerminalChoice ChooseCapabilitiesOfProcess();

}  // namespace ansi
