#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "display/glyph_set.h"
#include "ansi/notice.h"
#include "ansi/terminal_capabilities.h"
#include "ansi/terminal_renderer.h"
#include "keys/terminal_keys.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "session/person_input.h"
#include "sound/speaker_output.h"

namespace terminal {

struct TerminalSize {
    uint16_t columns = 0;
    uint16_t rows = 0;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The least terminal that holds `frame`: a cell a column, a row a row.
[[nodiscard]] TerminalSize NeededSize(const display::ShownScreen& frame);
[[nodiscard]] bool Fits(TerminalSize needed, TerminalSize has);

// The line shown below what fits of the screen while the terminal is too small:
// that the show goes on, what of it is shown and the size that shows it all, as
// much of that as the terminal's width has room for.
[[nodiscard]] std::string SizeNotice(TerminalSize needed, TerminalSize has);

// What a terminal of size `has` shows of `frame`: the whole screen when it fits and
// there is no `notice` to show. Otherwise `notice`, or the size notice when there
// is none, on the row below as many rows and columns of the screen as the terminal
// has room for, placed to keep the program's cursor in view: the rows moved as
// little as they can from those `before` showed, the columns from the screen's
// left edge on where they hold the cursor; and when it has a single row, the
// notice alone.
[[nodiscard]] ansi::Viewport ChooseViewport(TerminalSize has, const display::ShownScreen& frame, const ansi::Viewport& before,
                                      const std::string& notice = {});

// Lets the terminal's bell ring at most once in a while, however often the
// speaker starts a tone: a paste of refused keys would otherwise ring on and on.
class BellLimiter {
public:
    static constexpr std::chrono::milliseconds kInterval{250};

    // True when a bell wanted at `now` may ring, which then counts as rung.
    [[nodiscard]] bool Ring(std::chrono::steady_clock::time_point now);

private:
    std::optional<std::chrono::steady_clock::time_point> lastRung_;
};

// Tells whether the speaker started a tone since the last look.
class ToneWatch {
public:
    [[nodiscard]] bool Started(const platform::SpeakerTimeline& speaker);

private:
    uint64_t seen_ = 0;  // sounds ended or playing at the last look
};

struct TerminalOptions {
    ansi::TerminalCapabilities capabilities;
    display::GlyphSet glyphs;                 // in the terminal's charset
    bool mute = false;                        // no bell when a tone starts
    sound::SpeakerOutput* speaker = nullptr;  // the speaker's sound, in place of the bell
    std::vector<ansi::NoticeText> notices;          // shown as the show starts
};

// The front end for a person at a terminal: the machine's screen drawn from video
// memory, keys from the terminal's input, time from the wall clock.
//
// The terminal is taken in raw mode and drawn on in place, without the alternate
// screen, so that the program's last screen stays in the terminal when it ends and
// the shell's prompt comes on the row after the program's cursor, as DOS's came on
// the real machine. The lines the terminal showed before are pushed into its
// scrollback rather than wiped.
//
// Signals: SIGINT is Ctrl-Break, since a terminal has no such key; SIGWINCH
// measures the terminal again; SIGTSTP gives the terminal back and stops, SIGCONT
// takes it again and redraws everything; every other signal whose default ends the
// process (session::EndingSignals: SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the
// real-time signals...) ends the run (Ending::BySignal). Their handlers only write the signal's number into
// a pipe that Wait and Notice watch, so that a busy program is stopped as surely as
// a waiting one; what came is all read before acting, and a resize is drawn once no
// other has come for a moment, so that a burst redraws once. Crash signals
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) put the terminal's
// modes back in the handler, on a stack of its own, and then take their default
// action.
//
// Raw mode delivers the terminal's own control keys as bytes, and two of them act
// as they do in every other full-screen program: Ctrl-C typed is Ctrl-Break, which
// acts at once, ahead of all typed or pasted before it, as SIGINT's does
// (keys::TypedKeys); Ctrl-Z typed suspends as SIGTSTP does. Where no stop can take
// place (no shell with job control would continue the program: StopCanTakePlace),
// both are refused with a notice and the show goes on. A break that the program has
// not acted on within a second, or a second one, ends the run (BreakRequests).
//
// Notices (the options' own, and the audio device's failure, after which a tone
// rings the bell) take the terminal's last row for a few seconds each, in turn.
//
// One TerminalHost at a time per process: the signal handlers are the process's.
class TerminalHost final : public platform::Host {
public:
    // Takes the terminal on `inputFd` (raw mode, bracketed paste where the terminal
    // has it) and installs the signal handlers. Throws std::system_error when `inputFd` is no terminal.
    TerminalHost(platform::RealClock& clock, TerminalOptions options, int inputFd = STDIN_FILENO,
                 int outputFd = STDOUT_FILENO);
    // Hands the terminal back if Close has not, and puts the signal handlers back.
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // Draws what changed since the last frame, in one write, with the bell first
    // when a tone has started since.
    void Present(const platform::Machine& machine) override;

    // Presses a typed key when the BIOS key buffer is empty; otherwise blocks until
    // terminal input, a signal or `deadline`, and acts on what came.
    void Wait(platform::Machine& machine, uint64_t deadline) override;

    // While the program works without waiting: acts on signals and typed keys that
    // came meanwhile, as Wait would, without blocking.
    void Notice(platform::Machine& machine) override;

    // The end: presents the final screen and hands the terminal back with that
    // screen left on it and the cursor, shown in the user's own shape, at the start
    // of the row after the program's cursor.
    void Close(const platform::Machine& machine);

private:
    void Take();
    // Writes `before`, then hands the terminal back; nothing when it is not taken.
    void GiveBack(const std::string& before = {});
    void Write(const std::string& bytes) const;
    // The bytes of one frame: the bell for a new tone, then the changed cells.
    [[nodiscard]] std::string Frame(const platform::Machine& machine);
    [[nodiscard]] std::string Draw(const display::ShownScreen& frame);
    void RedrawAll(const platform::Machine& machine);
    // Looks at the terminal's input and the signal pipe for up to `timeout` (none:
    // until something comes), and takes what came: signals acted on, bytes decoded
    // into typed keys.
    void TakeWhatCame(platform::Machine& machine, const timespec* timeout);
    void ReadInput(platform::Machine& machine);
    void HandleSignals(platform::Machine& machine);
    void Suspend(platform::Machine& machine);
    // Queues `notice`, shown from the next frame on once those before it have gone.
    void AddNotice(ansi::NoticeText notice);
    // The notice on show, fitted to the terminal's width; "" when there is none.
    [[nodiscard]] std::string NoticeShown() const;
    // True when the speaker's output has just been found to fail: a tone then rings
    // the bell, and a notice says so.
    [[nodiscard]] bool NoteSpeakerFailure();
    // Writes the notices that stay to standard error, once.
    void WriteNoticesAfterwards();

    platform::RealClock& clock_;
    TerminalOptions options_;
    int input_;
    int output_;
    termios saved_{};
    bool taken_ = false;

    ansi::TerminalRenderer renderer_;
    TerminalSize size_;
    ansi::Viewport viewport_;
    ToneWatch tones_;
    BellLimiter bell_;

    std::optional<std::chrono::steady_clock::time_point> resizedAt_;  // the last SIGWINCH, not yet drawn

    std::deque<ansi::NoticeText> notices_;                       // the first on show
    std::chrono::steady_clock::time_point noticeUntil_{};  // when the first goes
    std::vector<std::string> afterwards_;                  // for standard error
    std::optional<std::string> audioFailure_;              // why the speaker's output failed, to tell afterwards
    bool bellRangInstead_ = false;                         // a tone rang the bell since it failed

    keys::TerminalKeyDecoder decoder_;
    std::chrono::steady_clock::time_point pendingSince_{};  // the input that left the decoder pending
    session::PersonInput person_;                           // the keys decoded and the breaks asked for
};

}  // namespace terminal
