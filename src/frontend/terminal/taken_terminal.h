#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ansi/notice.h"
#include "ansi/terminal_capabilities.h"
#include "ansi/terminal_renderer.h"
#include "display/glyph_set.h"
#include "keys/terminal_keys.h"
#include "platform/keystroke.h"

namespace terminal {

struct TerminalSize {
    uint16_t columns = 0;
    uint16_t rows = 0;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What the person at the terminal did, as a taken terminal hands it on to the one
// who shows something there.
class TerminalEvents {
public:
    virtual ~TerminalEvents() = default;
    // A key typed, but for the terminal's interrupt and suspend keys.
    virtual void Typed(platform::KeyStroke key) = 0;
    // Ctrl-C typed (`signal` 0) or SIGINT (`signal` SIGINT): what a terminal has for
    // a break.
    virtual void Interrupted(int signal) = 0;
    // The screen is to be drawn again: the terminal was measured afresh or taken
    // back after a stop (the renderer then draws everything), or a notice came or went.
    virtual void Redraw() = 0;
    // Woken by Wake() from elsewhere, for something that is no signal.
    virtual void Woken() {}
};

// How a terminal is taken.
struct TakingOptions {
    ansi::TerminalCapabilities capabilities;
    display::GlyphSet glyphs;               // in the terminal's charset
    std::vector<ansi::NoticeText> notices;  // shown from the first frame on
    const char* program = "slideshow";      // names the lines of notices told afterwards
    const char* goesOn = "the show goes on";  // what a refused stop says goes on
    // Drawn on the terminal's alternate screen, which gives the shell's screen back
    // untouched at the end, where the terminal has one; else in place.
    bool alternateScreen = false;
};

// The terminal as a full-screen program has it, for every front end that draws on
// one: raw mode and bracketed paste while it is taken, and it is given back as it was
// on every path out; the signals; the keys typed, decoded; the notices on its last
// row; the renderer that draws only what changed.
//
// Signals: SIGINT is an interrupt (Interrupted); SIGWINCH measures the terminal
// again, once no other has come for a moment, so that a burst redraws once;
// SIGTSTP gives the terminal back and stops, SIGCONT takes it again and redraws
// everything; every other signal whose default ends the process
// (session::EndingSignals: SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the
// real-time signals...) ends the run: Wait throws session::Ending::BySignal. Their
// handlers only write the signal's number into a pipe that Wait watches, and what
// came is all read before acting. Crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS) put the terminal's modes back in the handler, on a stack
// of its own, and then take their default action.
//
// Raw mode delivers the terminal's own control keys as bytes, and two of them act as
// they do in every other full-screen program: Ctrl-C typed is an interrupt, and
// Ctrl-Z typed suspends as SIGTSTP does. Where no stop can take place (no shell with
// job control would continue the program: StopCanTakePlace), a stop is refused with
// a notice.
//
// Notices take the terminal's last row for a few seconds each, in turn.
//
// One TakenTerminal at a time per process: the signal handlers are the process's.
class TakenTerminal {
public:
    // Takes the terminal on `inputFd` and installs the signal handlers. Throws
    // std::system_error when `inputFd` is no terminal.
    TakenTerminal(TakingOptions options, int inputFd, int outputFd);
    // Hands the terminal back if it is taken, tells the notices that stay, and puts
    // the signal handlers back.
    ~TakenTerminal();
    TakenTerminal(const TakenTerminal&) = delete;
    TakenTerminal& operator=(const TakenTerminal&) = delete;

    [[nodiscard]] TerminalSize Size() const { return size_; }
    [[nodiscard]] const TakingOptions& Options() const { return options_; }
    [[nodiscard]] ansi::TerminalRenderer& Renderer() { return renderer_; }

    void Write(const std::string& bytes) const;
    // Writes `before`, then hands the terminal back: the renderer's release, the
    // terminal's modes; nothing when it is not taken.
    void GiveBack(const std::string& before = {});

    // Queues `notice`, shown from the next frame on once those before it have gone.
    void AddNotice(ansi::NoticeText notice);
    // The notice on show, fitted to the terminal's width; "" when there is none.
    [[nodiscard]] std::string NoticeShown() const;
    // Forgets the notices not yet shown and the one on show.
    void ClearNotices() { notices_.clear(); }
    // Writes the notices that stay to standard error, once, with `more` lines after them.
    void WriteNoticesAfterwards(const std::string& more = {});

    // When the terminal itself needs to be looked at again, for a lone ESC, a resize
    // or a notice to go; none when only input or a signal will matter.
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> WakeAt() const;
    // Looks at the terminal's input and the signal pipe until `until` (none: until
    // something comes), and hands on what came to `events`.
    void Wait(TerminalEvents& events, std::optional<std::chrono::steady_clock::time_point> until);
    // Wakes a Wait, from any thread or a signal handler, to call Woken.
    static void Wake();

    // Gives the terminal back and stops, as SIGTSTP does, where a stop can take
    // place; else a notice says it is refused and what goes on.
    void Suspend(TerminalEvents& events);

private:
    void Take();
    void ReadInput(TerminalEvents& events);
    void HandleSignals(TerminalEvents& events);
    void Measure();

    TakingOptions options_;
    int input_;
    int output_;
    termios saved_{};
    bool taken_ = false;
    ansi::TerminalRenderer renderer_;
    TerminalSize size_;

    std::optional<std::chrono::steady_clock::time_point> resizedAt_;  // the last SIGWINCH, not yet acted on

    std::deque<ansi::NoticeText> notices_;                 // the first on show
    std::chrono::steady_clock::time_point noticeUntil_{};  // when the first goes
    std::vector<std::string> afterwards_;                  // for standard error

    keys::TerminalKeyDecoder decoder_;
    std::chrono::steady_clock::time_point pendingSince_{};  // the input that left the decoder pending
};

}  // namespace terminal
