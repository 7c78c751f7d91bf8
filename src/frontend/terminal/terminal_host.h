#pragma once

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/glyph_set.h"
#include "ansi/notice.h"
#include "ansi/terminal_capabilities.h"
#include "ansi/terminal_renderer.h"
#include "frontend/terminal/taken_terminal.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "session/person_input.h"
#include "sound/speaker_output.h"

namespace terminal {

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
// The terminal is taken (TakenTerminal) and drawn on in place, without the alternate
// screen, so that the program's last screen stays in the terminal when it ends and
// the shell's prompt comes on the row after the program's cursor, as DOS's came on
// the real machine. The lines the terminal showed before are pushed into its
// scrollback rather than wiped.
//
// An interrupt, SIGINT or Ctrl-C typed, is Ctrl-Break, since a terminal has no such
// key: it acts at once, ahead of all typed or pasted before it (keys::TypedKeys). A
// break that the program has not acted on within a second, or a second one, ends
// the run (BreakRequests). Signals are acted on whether the program waits or works,
// so that a busy program is stopped as surely as a waiting one.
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
    class MachineEvents;

    // The bytes of one frame: the bell for a new tone, then the changed cells.
    [[nodiscard]] std::string Frame(const platform::Machine& machine);
    [[nodiscard]] std::string Draw(const display::ShownScreen& frame);
    void Redraw(const platform::Machine& machine);
    // Looks at the terminal until `until` (none: until something comes) and acts on
    // what came.
    void TakeWhatCame(platform::Machine& machine, std::optional<std::chrono::steady_clock::time_point> until);
    // True when the speaker's output has just been found to fail: a tone then rings
    // the bell, and a notice says so.
    [[nodiscard]] bool NoteSpeakerFailure();
    // The line for standard error of the audio device's failure; "" when it did not fail.
    [[nodiscard]] std::string AudioFailureAfterwards();

    platform::RealClock& clock_;
    bool mute_;
    sound::SpeakerOutput* speaker_;
    TakenTerminal terminal_;
    ansi::Viewport viewport_;
    ToneWatch tones_;
    BellLimiter bell_;

    std::optional<std::string> audioFailure_;  // why the speaker's output failed, to tell afterwards
    bool bellRangInstead_ = false;             // a tone rang the bell since it failed

    session::PersonInput person_;  // the keys decoded and the breaks asked for
};

}  // namespace terminal
