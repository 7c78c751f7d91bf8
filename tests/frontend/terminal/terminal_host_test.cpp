#include "frontend/terminal/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/terminal/private/job_control.h"
#include "keys/key_forms.h"
#include "keys/private/text_keys.h"
#include "platform/bios_data_area.h"
#include "platform/machine.h"
#include "session/ending.h"
#include "support/pty.h"
#include "support/test_machine.h"

namespace terminal {
namespace {

using testing_support::ModesOf;
using testing_support::Pty;
using testing_support::SameModes;
namespace pc_key = platform::pc_key;
namespace bda = platform::bda;
using platform::KeyStroke;
using platform::Memory;

// The BIOS data area as the adapter reads it, and one cell written into the buffer.
struct Display {
    uint8_t mode = 3;
    uint16_t columns = 80;
    uint16_t pageStart = 0;
    uint8_t page = 0;
    bda::CursorPosition cursor;
    uint8_t startLine = 6;
    uint8_t endLine = 7;
};

struct ShownScreenCase {
    const char* name;
    Display display;
    uint16_t cellSegment;  // where the test writes 'A' in attribute 1Eh
    uint16_t cellOffset;
    int row, column;  // where the frame must show it; -1: nowhere
    uint8_t width;
    display::Cursor cursor;
};

const ShownScreenCase kShownScreenCases[] = {
    {"mode 3, page 0: row 2, column 3", {}, 0xB800, (2 * 80 + 3) * 2, 2, 3, 80, {0, 0, true, 6, 7}},
    {"the page start word picks page 1",
     {3, 80, 0x1000, 1, {5, 9}},
     0xB800,
     0x1000 + 80 * 2,
     1,
     0,
     80,
     {5, 9, true, 6, 7}},
    {"mode 7 reads the monochrome buffer", {7, 80, 0, 0, {}, 11, 12}, 0xB000, 4, 0, 2, 80, {0, 0, true, 11, 12}},
    {"40 columns: rows 40 cells apart", {1, 40, 0, 0, {24, 39}}, 0xB800, 40 * 2, 1, 0, 40, {24, 39, true, 6, 7}},
    {"bit 5 of the start line hides the cursor",
     {3, 80, 0, 0, {3, 4}, 0x26, 7},
     0xB800,
     0,
     0,
     0,
     80,
     {3, 4, false, 6, 7}},
    {"the scan lines keep their low five bits, bits 6 and 7 do not hide",
     {3, 80, 0, 0, {}, 0xC4, 0xE7},
     0xB800,
     0,
     0,
     0,
     80,
     {0, 0, true, 4, 7}},
    {"a graphics mode shows blank cells", {4, 40, 0, 0, {}}, 0xB800, 0, -1, -1, 80, {0, 0, true, 6, 7}},
    {"a row length past 80: 80 columns, rows where the BIOS put them",
     {3, 132, 0, 0, {}},
     0xB800,
     132 * 2,
     1,
     0,
     80,
     {0, 0, true, 6, 7}},
    {"a row length of 40 in mode 3: the mode's 80 columns, blank past 40",
     {3, 40, 0, 0, {}},
     0xB800,
     (40 + 2) * 2,
     1,
     2,
     80,
     {0, 0, true, 6, 7}},
};

TEST(TerminalHostTest, ShownScreenFromVideoMemory) {
    for (const ShownScreenCase& c : kShownScreenCases) {
        SCOPED_TRACE(c.name);
        const auto pc = std::make_unique<testing_support::TestMachine>();
        Memory* const memory = &pc->machine.memory;
        const Display& d = c.display;
        memory->Write8(bda::kSegment, bda::kVideoMode, d.mode);
        memory->Write16(bda::kSegment, bda::kColumns, d.columns);
        memory->Write16(bda::kSegment, bda::kPageStart, d.pageStart);
        memory->Write8(bda::kSegment, bda::kActivePage, d.page);
        bda::SetCursor(*memory, d.page, d.cursor);
        memory->Write8(bda::kSegment, bda::kCursorStartLine, d.startLine);
        memory->Write8(bda::kSegment, bda::kCursorEndLine, d.endLine);
        memory->Write16(c.cellSegment, c.cellOffset, 0x1E41);

        const display::ShownScreen frame = display::ReadShownScreen(pc->machine);
        EXPECT_EQ(frame.mode, d.mode);
        EXPECT_EQ(frame.Columns(), c.width);
        EXPECT_EQ(frame.Rows(), 25);
        EXPECT_EQ(frame.cursor, c.cursor);
        int found = 0;
        for (int row = 0; row < frame.Rows(); ++row) {
            for (int column = 0; column < frame.Columns(); ++column) {
                if (frame.At(row, column) == display::Cell{'A', 0x1E}) {
                    ++found;
                    EXPECT_EQ(row, c.row);
                    EXPECT_EQ(column, c.column);
                }
            }
        }
        EXPECT_EQ(found, c.row < 0 ? 0 : 1);
    }
}

struct SizeCase {
    const char* name;
    uint8_t width;
    TerminalSize has;
    bool fits;
    std::string message;
};

const SizeCase kSizeCases[] = {
    {"80x25 fits 80 columns", 80, {80, 25}, true, ""},
    {"larger fits", 80, {200, 60}, true, ""},
    {"a row short: what is shown, and the size that shows it all",
     80,
     {80, 24},
     false,
     "The show goes on in 23 of its 25 rows, around the cursor; 80x25 shows them all"},
    {"a column short: the part shown in both directions",
     80,
     {79, 25},
     false,
     "The show goes on in 79x24 of its 80x25, around the cursor; 80x25 shows it all"},
    {"60x20: a shorter wording", 80, {60, 20}, false, "The show goes on in 60x19 of its 80x25; 80x25 shows it all"},
    {"columns short, rows to spare", 80, {70, 40}, false, "The show goes on in 70 of its 80 columns; 80x25 shows them all"},
    {"30x10: the part alone", 80, {30, 10}, false, "30x9 of its 80x25"},
    {"a single row: out of view", 80, {80, 1}, false,
     "The show goes on out of view: it needs 80x25, this is 80x1; Ctrl-C stops it"},
    {"a single row of 30 columns: the shortest", 80, {30, 1}, false, "Needs 80x25"},
    {"40 columns fit a narrower terminal", 40, {40, 25}, true, ""},
    {"40 columns in 40x24: the rows shown, in 39 columns",
     40,
     {40, 24},
     false,
     "The show goes on in 23 of its 25 rows"},
};

TEST(TerminalHostTest, SizeNeededAndTheNotice) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        const TerminalSize needed = NeededSize(display::ShownScreen(25, c.width));
        EXPECT_EQ(needed, (TerminalSize{c.width, 25}));
        EXPECT_EQ(Fits(needed, c.has), c.fits);
        if (!c.fits) {
            EXPECT_EQ(SizeNotice(needed, c.has), c.message);
            EXPECT_LT(c.message.size(), c.has.columns) << "the last column is left free";
        }
    }
}

struct ViewportCase {
    const char* name;
    TerminalSize has;
    uint8_t width;
    uint8_t cursorRow;
    uint8_t cursorColumn;
    int firstRowBefore;
    struct Part {
        int firstRow, rows, firstColumn, columns;
    } shown;
    std::string notice = {};  // given to show
};

const ViewportCase kViewportCases[] = {
    {"a terminal that fits shows everything", {80, 25}, 80, 23, 0, 4, {0, 25, 0, 80}},
    {"80x24: the prompt's row and the rows above it", {80, 24}, 80, 23, 15, 0, {1, 23, 0, 80}},
    {"the cursor at the top", {80, 24}, 80, 0, 0, 0, {0, 23, 0, 80}},
    {"the cursor in view: the view stays", {80, 10}, 80, 12, 0, 5, {5, 9, 0, 80}},
    {"the cursor below: the view moves just enough", {80, 10}, 80, 20, 0, 5, {12, 9, 0, 80}},
    {"the cursor above: the view moves just enough", {80, 10}, 80, 2, 0, 5, {2, 9, 0, 80}},
    {"the view never passes the screen's end", {80, 10}, 80, 24, 0, 20, {16, 9, 0, 80}},
    {"two rows: the cursor's row and the notice", {80, 2}, 80, 23, 0, 0, {23, 1, 0, 80}},
    {"one row: the notice alone", {80, 1}, 80, 23, 0, 0, {0, 0, 0, 0}},
    {"a column short: the cursor's columns and rows", {79, 40}, 80, 23, 15, 0, {0, 25, 0, 79}},
    {"60x20 at the prompt: its start in view", {60, 20}, 80, 23, 15, 0, {5, 19, 0, 60}},
    {"60x20: the answer past the edge moves the view just enough", {60, 20}, 80, 23, 70, 5, {5, 19, 11, 60}},
    {"60x20: back from the edge, the columns from the left again", {60, 20}, 80, 23, 40, 5, {5, 19, 0, 60}},
    {"the view never passes the screen's last column", {60, 20}, 80, 23, 79, 5, {5, 19, 20, 60}},
    {"one column: the cursor's", {1, 5}, 80, 23, 42, 0, {20, 4, 42, 1}},
    {"40 columns in 40x24", {40, 24}, 40, 23, 0, 0, {1, 23, 0, 40}},
    {"40 columns in 30x24", {30, 24}, 40, 23, 39, 0, {1, 23, 10, 30}},
    {"a notice given takes the last row of a terminal that fits", {80, 25}, 80, 23, 0, 0, {0, 24, 0, 80}, "Hello"},
    {"and the row below the screen where there is one", {80, 30}, 80, 23, 0, 0, {0, 25, 0, 80}, "Hello"},
    {"and the size notice's place in a small one", {80, 24}, 80, 23, 0, 0, {1, 23, 0, 80}, "Hello"},
};

TEST(TerminalHostTest, ViewportKeepsTheCursorInView) {
    for (const ViewportCase& c : kViewportCases) {
        SCOPED_TRACE(c.name);
        display::ShownScreen frame(25, c.width);
        frame.cursor.row = c.cursorRow;
        frame.cursor.column = c.cursorColumn;
        ansi::Viewport before;
        before.firstRow = c.firstRowBefore;
        before.firstColumn = 7;  // not kept: the columns start at the left where they can
        const ansi::Viewport view = ChooseViewport(c.has, frame, before, c.notice);
        EXPECT_EQ(view.firstRow, c.shown.firstRow);
        EXPECT_EQ(view.rows, c.shown.rows);
        EXPECT_EQ(view.firstColumn, c.shown.firstColumn);
        EXPECT_EQ(view.columns, c.shown.columns);
        const bool fits = Fits(NeededSize(frame), c.has);
        EXPECT_EQ(view.notice, !c.notice.empty() ? c.notice : fits ? "" : SizeNotice(NeededSize(frame), c.has));
    }
}

TEST(TerminalHostTest, BellRingsAtMostOncePerInterval) {
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    BellLimiter bell;
    struct Want {
        milliseconds at;
        bool rings;
    };
    for (const Want& want :
         {Want{milliseconds(0), true}, Want{milliseconds(1), false}, Want{milliseconds(249), false},
          Want{milliseconds(250), true}, Want{milliseconds(400), false}, Want{milliseconds(900), true}}) {
        SCOPED_TRACE(want.at.count());
        EXPECT_EQ(bell.Ring(start + want.at), want.rings);
    }
}

TEST(TerminalHostTest, ToneWatchSeesEachNewTone) {
    platform::SpeakerTimeline speaker;
    ToneWatch watch;
    EXPECT_FALSE(watch.Started(speaker)) << "silence";
    speaker.Update(true, 1193, 1, 100);
    EXPECT_TRUE(watch.Started(speaker)) << "a tone began";
    EXPECT_FALSE(watch.Started(speaker)) << "the same tone sounds on";
    speaker.Update(false, 1193, 1, 200);
    EXPECT_FALSE(watch.Started(speaker)) << "the tone ended";
    speaker.Update(true, 2386, 2, 300);
    speaker.Update(true, 1193, 3, 400);
    EXPECT_TRUE(watch.Started(speaker)) << "two tones, one after the other, since the last look";
    speaker.Update(false, 0, 3, 500);
    speaker.Update(true, 1193, 4, 600);
    speaker.Update(false, 0, 4, 700);
    EXPECT_TRUE(watch.Started(speaker)) << "a tone that began and ended between two looks";
}

// A machine on the wall clock whose front end is a host on the pty.
struct TerminalMachine {
    explicit TerminalMachine(Pty& pty, TerminalOptions options = {})
        : host(clock, options, pty.Terminal(), pty.Terminal()), machine({}, clock, host) {
        machine.cpu.ss = 0x4000;
        machine.cpu.sp = 0x1000;
    }

    // One Wait with a deadline `ms` from now.
    void WaitFor(int ms) { host.Wait(machine, clock.Now() + static_cast<uint64_t>(ms) * platform::kPitHz / 1000); }

    // Waits until a key is latched in the keyboard controller, for up to a second.
    std::optional<KeyStroke> NextKey() {
        for (int tries = 0; tries < 20 && machine.keyboard.Idle(); ++tries) WaitFor(50);
        return machine.keyboard.Latched();
    }

    // Lets the BIOS take the latched key and the program read it from the buffer.
    void TakeKey() {
        machine.Poll();
        platform::Registers r;  // INT 16h AH=00h: read key
        machine.Interrupt(0x16, r);
    }

    platform::RealClock clock;
    TerminalHost host;
    platform::Machine machine;
};

TEST(TerminalHostTest, TakesTheTerminalAndGivesItBackAsItWas) {
    Pty pty;
    const termios before = ModesOf(pty.Terminal());
    {
        TerminalMachine t(pty);
        const termios raw = ModesOf(pty.Terminal());
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG)) << "keys come one by one, unechoed, Ctrl-C as 03h";
        EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL)) << "Ctrl-S and Ctrl-Q are keys, CR stays CR";
        t.host.Close(t.machine);
        EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
    }
    EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
    EXPECT_TRUE(pty.Shows("\x1b[?2004h")) << "bracketed paste on";
    EXPECT_TRUE(pty.Shows("\x1b[?2004l\x1b[0m\x1b[0 q\x1b[?25h")) << "paste off, the user's cursor, shown";
}

TEST(TerminalHostTest, GivesTheTerminalBackWhenDestroyedWithoutClosing) {
    Pty pty;
    const termios before = ModesOf(pty.Terminal());
    { TerminalMachine t(pty); }
    EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
}

TEST(TerminalHostTest, CloseLeavesTheShellOnTheRowAfterTheCursor) {
    Pty pty;
    TerminalMachine t(pty);
    bda::SetCursor(t.machine.memory, 0, {23, 0});
    const std::size_t from = pty.Output().size();
    t.host.Close(t.machine);
    EXPECT_TRUE(pty.Shows("\x1b[24;1H\r\n", from)) << "to the cursor's row 24, then a new line";
}

TEST(TerminalHostTest, TypedBytesArePressedAsKeysOneAtATime) {
    Pty pty;
    TerminalMachine t(pty);
    pty.Type("a\x1b[A\r");
    for (const KeyStroke expected : {keys::KeyForAscii('a'), pc_key::kUp, pc_key::kEnter}) {
        EXPECT_EQ(t.NextKey(), expected);
        t.WaitFor(10);
        EXPECT_EQ(t.machine.keyboard.Latched(), expected) << "no key is pressed before the BIOS took this one";
        t.TakeKey();
    }
}

TEST(TerminalHostTest, ALoneEscapeIsTheEscKeyAfterAShortWait) {
    Pty pty;
    TerminalMachine t(pty);
    pty.Type("\x1b");
    const auto start = std::chrono::steady_clock::now();
    std::optional<KeyStroke> key;
    for (int waits = 0; waits < 10 && !key; ++waits) {
        t.host.Wait(t.machine, t.clock.Now() + 10 * platform::kPitHz);  // a deadline far off
        key = t.machine.keyboard.Latched();
    }
    EXPECT_EQ(key, pc_key::kEsc);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "not at the deadline";
}

TEST(TerminalHostTest, InterruptSignalIsCtrlBreak) {
    Pty pty;
    TerminalMachine t(pty);
    raise(SIGINT);
    EXPECT_EQ(t.NextKey(), KeyStroke::CtrlBreak());
}

// A typed Ctrl-C and SIGINT are Ctrl-Break alike: it goes ahead of the keys typed
// before it that the machine has not taken, and those follow it.
TEST(TerminalHostTest, CtrlBreakGoesAheadOfWhatWasTypedBeforeFromEitherSource) {
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "Ctrl-C typed" : "SIGINT");
        Pty pty;
        TerminalMachine t(pty);
        pty.Type("123");
        EXPECT_EQ(t.NextKey(), keys::KeyForAscii('1')) << "the first pressed, the others held";
        if (typed) pty.Type("\x03");
        else raise(SIGINT);
        t.WaitFor(50);
        t.TakeKey();
        EXPECT_NE(t.machine.memory.Read8(bda::kSegment, bda::kBreakFlag) & 0x80, 0) << "the BIOS had the break";
        EXPECT_TRUE(t.machine.bios.KeyBufferEmpty()) << "and nothing but the 1 before it";
        for (const char after : {'2', '3'}) {
            EXPECT_EQ(t.NextKey(), keys::KeyForAscii(static_cast<uint8_t>(after))) << "typed before the break";
            t.TakeKey();
        }
    }
}

// The tests that run a host in a child process take a pseudo-terminal of their own
// rather than a Pty, whose reader thread a fork would leave in the middle of its
// work. These read what the child writes, so that its writes never block.

// Reads and drops one block of what the child wrote, waiting up to `milliseconds`.
void DrainFor(int master, int milliseconds) {
    char bytes[4096];
    pollfd output{master, POLLIN, 0};
    if (poll(&output, 1, milliseconds) == 1) (void)!read(master, bytes, sizeof bytes);
}

// Drains until the child ends, for up to `tries` times 10 ms; true when it ended.
bool EndsWhileDraining(int master, pid_t child, int& status, int tries) {
    for (int i = 0; i < tries; ++i) {
        DrainFor(master, 10);
        if (waitpid(child, &status, WNOHANG) == child) return true;
    }
    return false;
}

// In a forked child: a host on `terminal` that waits at a prompt for ten seconds
// at most; exits 0 when the test ends the run, 2 when it never does.
[[noreturn]] void RunHostUntilEnded(int terminal) {
    platform::RealClock clock;
    TerminalHost host(clock, {}, terminal, terminal);
    platform::Machine machine({}, clock, host);
    try {
        for (int waits = 0; waits < 100; ++waits) host.Wait(machine, clock.Now() + platform::kPitHz / 10);
    } catch (const session::Ending&) {
        _exit(0);  // ended by the test
    }
    _exit(2);
}

// Ctrl-Z typed stops the process, as the terminal's suspend key would, with the
// terminal given back; continued, the host takes it again.
TEST(TerminalHostTest, TypedCtrlZSuspends) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const termios before = ModesOf(terminal);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);  // a process group of its own, which a stop signal stops
        RunHostUntilEnded(terminal);
    }
    // Until the host has the terminal, Ctrl-Z would be the line discipline's.
    const auto waitForRaw = [&] {
        for (int tries = 0; tries < 200; ++tries) {
            DrainFor(master, 10);
            if ((ModesOf(terminal).c_lflag & ICANON) == 0) return true;
        }
        return false;
    };
    if (!waitForRaw()) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the host did not take the terminal";
    }
    ASSERT_EQ(write(master, "\x1a", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "Ctrl-Z did not stop the host";
    EXPECT_TRUE(SameModes(ModesOf(terminal), before)) << "stopped with the terminal still raw";
    kill(child, SIGCONT);
    EXPECT_TRUE(waitForRaw()) << "continued, the host did not take the terminal again";
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(terminal);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Where a process stands, set up in a child of the test, and whether a stop could
// stop it there.
struct JobControlCase {
    const char* name;
    bool newSession;    // the child leads a session of its own, as a pane's command
    bool ownGroup;      // the process tested has a group of its own
    bool inGrandchild;  // the process tested is the child's child
    bool stopTakesPlace;
};

const JobControlCase kJobControlCases[] = {
    {"a group of its own under its parent, as a shell's job", false, true, false, true},
    {"a session of its own: the group is orphaned", true, false, false, false},
    {"a job of the session's leader, as a shell with job control starts it", true, true, true, true},
    {"in the group of the session's leader, as a script run as a pane's command", true, false, true, false},
};

TEST(TerminalHostTest, AStopTakesPlaceOnlyWhereTheGroupIsNotOrphaned) {
    for (const JobControlCase& c : kJobControlCases) {
        SCOPED_TRACE(c.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.newSession) setsid();
            if (c.inGrandchild) {
                const pid_t grandchild = fork();
                if (grandchild == 0) {
                    if (c.ownGroup) setpgid(0, 0);
                    _exit(StopCanTakePlace() ? 1 : 0);
                }
                int status = 0;
                waitpid(grandchild, &status, 0);
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
            }
            if (c.ownGroup) setpgid(0, 0);
            _exit(StopCanTakePlace() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.stopTakesPlace ? 1 : 0);
    }
}

// Where nothing would continue it, as in a pane whose own command the program is,
// Ctrl-Z typed and SIGTSTP are refused with a notice, and the show goes on.
TEST(TerminalHostTest, CtrlZIsRefusedWhereNoStopCanTakePlace) {
    int master = -1;
    int terminal = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, &size), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();  // an orphaned group: a stop would be discarded
        RunHostUntilEnded(terminal);
    }
    std::string output;
    const auto readUntil = [&](std::string_view text) {
        char bytes[4096];
        for (int tries = 0; tries < 200 && output.find(text) == std::string::npos; ++tries) {
            pollfd readable{master, POLLIN, 0};
            if (poll(&readable, 1, 10) == 1) {
                const ssize_t count = read(master, bytes, sizeof bytes);
                if (count > 0) output.append(bytes, static_cast<std::size_t>(count));
            }
        }
        return output.find(text) != std::string::npos;
    };
    ASSERT_TRUE(readUntil("\x1b[?2004h")) << "the host did not take the terminal";
    kill(child, SIGTSTP);
    EXPECT_TRUE(readUntil("\x1b[25;1H\x1b[39;49mNot suspended: no shell with job control would continue it;"));
    // Typed while the notice shows, the same refusal.
    ASSERT_EQ(write(master, "\x1a", 1), 1);
    (void)readUntil("never shown");
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG | WUNTRACED), 0) << "the host stopped or ended: " << status;
    EXPECT_FALSE(ModesOf(terminal).c_lflag & ICANON) << "the terminal was given back";
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(terminal);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// An output that finds no device a while after the show has started, as the audio
// device opening in the background does.
class FailingSpeaker final : public sound::SpeakerOutput {
public:
    ~FailingSpeaker() override {
        if (failer_.joinable()) failer_.join();
    }
    void Follow(const platform::SpeakerTimeline&) override {
        if (!failer_.joinable())
            failer_ = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                failed_ = true;
                wake_();
            });
    }
    [[nodiscard]] std::optional<std::string> Failure() const override {
        return failed_ ? std::optional<std::string>("no card") : std::nullopt;
    }
    void WhenFailed(std::function<void()> wake) override { wake_ = std::move(wake); }

private:
    std::function<void()> wake_;
    std::atomic<bool> failed_ = false;
    std::thread failer_;
};

// Afterwards standard error says so again, and that a tone rang the bell only when
// one came.
TEST(TerminalHostTest, ASpeakerThatFailsIsToldAtOnceAndTheBellRingsInstead) {
    for (const bool tone : {true, false}) {
        SCOPED_TRACE(tone ? "a tone" : "no tone");
        Pty pty;
        FailingSpeaker speaker;
        TerminalOptions options;
        options.speaker = &speaker;
        TerminalMachine t(pty, options);
        t.host.Present(t.machine);
        // Asleep until a key, as at a prompt: the failure wakes the host.
        t.host.Wait(t.machine, t.clock.Now() + 100 * platform::kPitHz);
        EXPECT_TRUE(pty.Shows("No audio device (no card); a tone rings the bell instead"));
        if (tone) {
            t.machine.speaker.Update(true, 1193, 1, t.machine.Now());
            t.host.Present(t.machine);
            EXPECT_TRUE(pty.Shows("\a"));
        }
        testing::internal::CaptureStderr();
        t.host.Close(t.machine);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  tone ? "slideshow: no audio device (no card); a tone rang the bell instead\n"
                       : "slideshow: no audio device (no card)\n");
    }
}

TEST(TerminalHostTest, ANoticeGoesAfterAWhileAndTheScreensLastRowComesBack) {
    Pty pty;
    TerminalOptions options;
    options.notices.push_back({{"Hello there"}, {}});
    TerminalMachine t(pty, options);
    t.machine.memory.Write16(0xB800, (24 * 80 + 0) * 2, 0x075A);  // 'Z' on row 25
    bda::SetCursor(t.machine.memory, 0, {23, 1});
    t.host.Present(t.machine);
    ASSERT_TRUE(pty.Shows("\x1b[25;1H\x1b[39;49mHello there"));
    EXPECT_EQ(pty.Output().find('Z'), std::string::npos) << "row 25 under the notice";
    const std::size_t from = pty.Output().size();
    for (int waits = 0; waits < 6 && pty.Output().find('Z', from) == std::string::npos; ++waits) t.WaitFor(1000);
    EXPECT_NE(pty.Output().find("\x1b[25;1HZ", from), std::string::npos) << "row 25 once the notice has gone";
}

// A program that works without ever waiting, in interrupts that do nothing; it ends
// only by what the host noticed, or by the machine's bound on busy work.
void WorkForEver(platform::Machine& machine) {
    constexpr platform::FarAddress kNothing{0x3000, 0x0010};
    machine.RegisterRoutine(kNothing, "nothing", [](platform::Registers&) {});
    machine.SetVector(0x60, kNothing);
    for (;;) machine.Interrupt(0x60);
}

TEST(TerminalHostTest, EndingSignalsEndTheRunWhetherTheProgramWaitsOrWorks) {
    const int signals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,  SIGVTALRM,
                           SIGPROF, SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR,  SIGRTMIN, SIGRTMAX};
    for (const int signal : signals) {
        for (const bool works : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (works ? ", working" : ", waiting"));
            Pty pty;
            const termios before = ModesOf(pty.Terminal());
            std::optional<int> ended;
            {
                TerminalMachine t(pty);
                raise(signal);
                try {
                    if (works) WorkForEver(t.machine);
                    t.WaitFor(1000);
                } catch (const session::Ending& e) {
                    ended = e.signal;
                }
                t.host.Close(t.machine);
            }
            EXPECT_EQ(ended, signal);
            EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
        }
    }
}

TEST(TerminalHostTest, WhileTheProgramWorksInterruptAndATypedCtrlCAreCtrlBreak) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "Ctrl-C typed" : "SIGINT");
        Pty pty;
        TerminalMachine t(pty);
        // A key in the buffer that the working program never reads.
        t.machine.PressKey(keys::KeyForAscii('x'));
        t.machine.Poll();
        constexpr platform::FarAddress kBreakHook{0x3000, 0x0020};
        t.machine.RegisterRoutine(kBreakHook, "break",
                                  [](platform::Registers&) { throw session::Ending::BySignal(SIGINT); });
        t.machine.SetVector(0x1B, kBreakHook);
        if (typed) pty.Type("\x03");
        else raise(SIGINT);
        EXPECT_THROW(WorkForEver(t.machine), session::Ending) << "INT 1Bh was never called";
        platform::Registers r;  // INT 16h AH=00h: read key
        t.machine.Interrupt(0x16, r);
        EXPECT_EQ(r.al(), 'x') << "the break came without a key of its own";
    }
}

// A stack overflow of the host: the crash handler runs on a stack of its own and
// gives the terminal back before the process dies.
TEST(TerminalHostTest, ACrashByStackOverflowGivesTheTerminalBack) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const termios before = ModesOf(terminal);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::RealClock clock;
        TerminalHost host(clock, {}, terminal, terminal);
        struct Recursion {
            // Deeper than any stack: the stack runs out first.
            static int Deeper(int depth, int limit) {
                volatile char frame[1024];
                frame[0] = static_cast<char>(depth);
                return depth < limit ? Deeper(depth + 1, limit) + frame[0] : 0;
            }
        };
        _exit(Recursion::Deeper(0, 1 << 30));
    }
    int status = 0;
    EXPECT_TRUE(EndsWhileDraining(master, child, status, 500) && WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV)
        << status;
    EXPECT_TRUE(SameModes(ModesOf(terminal), before)) << "the terminal was left raw";
    close(terminal);
    close(master);
}

TEST(TerminalHostTest, TooSmallATerminalShowsTheNoticeUntilItGrows) {
    Pty pty(80, 24);
    TerminalMachine t(pty);
    t.machine.memory.Write16(0xB800, 0, 0x1E58);                  // 'X' at the top left
    t.machine.memory.Write16(0xB800, (23 * 80 + 0) * 2, 0x0759);  // 'Y' on row 24
    t.machine.memory.Write16(0xB800, (24 * 80 + 0) * 2, 0x075A);  // 'Z' on row 25
    bda::SetCursor(t.machine.memory, 0, {23, 1});
    t.host.Present(t.machine);
    // In the terminal's own colours, as no alarm.
    ASSERT_TRUE(pty.Shows("\x1b[24;1H\x1b[39;49mThe show goes on in 23 of its 25 rows, around the cursor;"));
    EXPECT_TRUE(pty.Shows("\x1b[23;1HY")) << "row 24 of the screen on the row above the notice";
    EXPECT_EQ(pty.Output().find('X'), std::string::npos) << "row 1 is out of view";
    EXPECT_EQ(pty.Output().find('Z'), std::string::npos) << "row 25 is out of view";
    const std::size_t from = pty.Output().size();
    pty.Resize(80, 25);
    raise(SIGWINCH);
    for (int waits = 0; waits < 5; ++waits) t.WaitFor(20);
    EXPECT_TRUE(pty.Shows("X", from)) << "the whole screen, once the terminal is large enough";
    EXPECT_TRUE(pty.Shows("Z", from));
    EXPECT_EQ(pty.Output().find("The show goes on", from), std::string::npos) << "no notice then";
}

TEST(TerminalHostTest, ABurstOfResizesRedrawsOnce) {
    Pty pty;
    TerminalMachine t(pty);
    t.machine.memory.Write16(0xB800, 0, 0x1E58);
    t.host.Present(t.machine);
    ASSERT_TRUE(pty.Shows("X"));
    const std::size_t from = pty.Output().size();
    for (int burst = 0; burst < 5; ++burst) {
        for (int i = 0; i < 40; ++i) raise(SIGWINCH);
        t.WaitFor(10);
    }
    for (int waits = 0; waits < 5; ++waits) t.WaitFor(20);
    ASSERT_TRUE(pty.Shows("X", from));
    const std::string after = pty.Output().substr(from);
    EXPECT_EQ(after.find('X'), after.rfind('X')) << "drawn more than once: " << after.size() << " bytes";
}

// While the program is stopped the shell has the terminal and may read the input
// that was waiting; once continued, the host must not wait on that input for ever.
TEST(TerminalHostTest, InputTakenWhileStoppedDoesNotHangTheRun) {
    int master = -1;
    int terminal = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, &size), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A process group of its own, which a stop signal stops.
        setpgid(0, 0);
        platform::RealClock clock;
        TerminalHost host(clock, {}, terminal, terminal);
        platform::Machine machine({}, clock, host);
        pollfd typed{terminal, POLLIN, 0};
        if (poll(&typed, 1, 2000) != 1) _exit(2);
        raise(SIGTSTP);  // noted in the pipe: input and the stop wait together
        host.Wait(machine, clock.Now() + platform::kPitHz);
        _exit(0);
    }
    ASSERT_EQ(write(master, "a", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the host did not stop on SIGTSTP";
    ASSERT_EQ(tcflush(terminal, TCIFLUSH), 0);  // what the shell does with the typed key
    kill(child, SIGCONT);
    const bool ended = EndsWhileDraining(master, child, status, 300);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(terminal);
    close(master);
    ASSERT_TRUE(ended) << "the host still waits for input that is gone";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

struct BellCase {
    const char* name;
    bool mute;
    std::size_t bells;
};

const BellCase kBellCases[] = {
    {"a tone rings the bell once", false, 1},
    {"muted, it rings none", true, 0},
};

TEST(TerminalHostTest, ATonesStartRingsTheBell) {
    for (const BellCase& c : kBellCases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        TerminalOptions options;
        options.mute = c.mute;
        TerminalMachine t(pty, options);
        t.host.Present(t.machine);
        t.machine.speaker.Update(true, 1193, 1, t.machine.Now());
        t.host.Present(t.machine);
        t.host.Present(t.machine);
        t.host.Close(t.machine);
        ASSERT_TRUE(pty.Shows("\x1b[0 q"));
        const std::string output = pty.Output();
        EXPECT_EQ(static_cast<std::size_t>(std::count(output.begin(), output.end(), '\a')), c.bells);
    }
}

}  // namespace
}  // namespace terminal
