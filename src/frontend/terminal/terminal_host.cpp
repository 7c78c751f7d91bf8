#include "frontend/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "frontend/terminal/private/job_control.h"
#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "platform/machine.h"
#include "platform/text_modes.h"
#include "session/ending.h"
#include "session/ending_signals.h"

namespace terminal {
namespace {

using platform::KeyStroke;
using SteadyClock = std::chrono::steady_clock;
namespace bda = platform::bda;

// The terminal's interrupt and suspend keys, which raw mode delivers as bytes.
const KeyStroke kTypedBreakKey = keys::CtrlLetterKey('C');
const KeyStroke kTypedSuspendKey = keys::CtrlLetterKey('Z');

// A lone ESC is the Esc key once this long has passed without the rest of a sequence.
constexpr auto kLoneEscapeWait = std::chrono::milliseconds(50);
// A resize is drawn once this long has passed without another, so that the burst of
// SIGWINCH of a window dragged to a new size redraws once, at the size it ends at.
constexpr auto kResizeSettle = std::chrono::milliseconds(40);
// How long each notice takes the terminal's last row.
constexpr auto kNoticeShown = std::chrono::seconds(4);

constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
// What a crash leaves behind, when nothing is known of the screen: plain
// attributes, no bracketed paste, auto-wrap, the user's cursor shape, shown, and a
// fresh line for the shell's message.
constexpr std::string_view kModesBack = "\x1b[0m\x1b[?2004l\x1b[?7h\x1b[0 q\x1b[?25h\r\n";

constexpr std::size_t kReadBytes = 4096;

// Written into the signal pipe to wake the host for something else than a signal.
constexpr int kNoSignal = 0;

// Signals that the host acts on while the program waits or works: the keys a
// terminal lacks, its size, stopping and going on.
constexpr std::array kControlSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
// Signals after which the process cannot go on: the terminal's modes are put back in
// the handler, on a stack of its own in case the process's own ran out.
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// What the signal handlers reach: it cannot live in the host object, which a handler
// has no way to find.
struct HandlerState {
    int pipeRead = -1;
    int pipeWrite = -1;
    int input = -1;
    int output = -1;
    termios saved{};
    volatile sig_atomic_t taken = 0;                // the terminal is in raw mode
    std::array<struct sigaction, NSIG> previous{};  // by signal number, for those installed
    stack_t previousStack{};
};

HandlerState gHandlers;

// The crash handler's stack. A picture that made the program recurse until the
// host's stack ran out would otherwise leave the handler nowhere to run.
constexpr std::size_t kCrashStackBytes = 64 * 1024;
alignas(16) std::array<std::byte, kCrashStackBytes> gCrashStack;

// Every signal the host installs a handler for.
std::vector<int> HandledSignals() {
    std::vector<int> numbers(kControlSignals.begin(), kControlSignals.end());
    // Signals from outside whose default would end the process with the terminal
    // raw: they end the run instead.
    const std::vector<int> ending = session::EndingSignals();
    numbers.insert(numbers.end(), ending.begin(), ending.end());
    numbers.insert(numbers.end(), kCrashSignals.begin(), kCrashSignals.end());
    return numbers;
}

bool IsCrashSignal(int number) {
    return std::find(kCrashSignals.begin(), kCrashSignals.end(), number) != kCrashSignals.end();
}

void OnForwardedSignal(int number) {
    const int savedErrno = errno;
    const auto byte = static_cast<uint8_t>(number);
    (void)!write(gHandlers.pipeWrite, &byte, 1);
    errno = savedErrno;
}

void OnCrashSignal(int number) {
    if (gHandlers.taken) {
        (void)!write(gHandlers.output, kModesBack.data(), kModesBack.size());
        tcsetattr(gHandlers.input, TCSANOW, &gHandlers.saved);
    }
    // SA_RESETHAND has put the default action back and SA_NODEFER lets it act at once.
    raise(number);
}

void Install(int number) {
    struct sigaction action {};
    if (IsCrashSignal(number)) {
        action.sa_handler = OnCrashSignal;
        action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    } else {
        action.sa_handler = OnForwardedSignal;
        action.sa_flags = SA_RESTART;
    }
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, &gHandlers.previous[static_cast<std::size_t>(number)]);
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            poll(&writable, 1, -1);
        } else if (errno != EINTR) {
            return;  // the terminal has gone: there is nobody left to show anything to
        }
    }
}

// An unknown size counts as one that fits, so that the screen is drawn.
TerminalSize Measure(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return {platform::kMaxTextColumns, platform::kTextRows};
    }
    return {size.ws_col, size.ws_row};
}

timespec TimeLeft(SteadyClock::time_point until) {
    const auto left = std::max(until - SteadyClock::now(), SteadyClock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

[[noreturn]] void TerminalFault(const char* what) {
    throw platform::PlatformFault(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

TerminalSize NeededSize(const display::ShownScreen& frame) {
    return {static_cast<uint16_t>(std::min<int>(frame.Columns(), UINT16_MAX)),
            static_cast<uint16_t>(std::min<int>(frame.Rows(), UINT16_MAX))};
}

bool Fits(TerminalSize needed, TerminalSize has) { return has.columns >= needed.columns && has.rows >= needed.rows; }

// The rows of the screen that a terminal of `has` shows with a notice below them;
// none when it has room for the notice alone.
int RowsShownWithANotice(TerminalSize needed, TerminalSize has) {
    return has.rows < 2 ? 0 : std::min<int>(has.rows - 1, needed.rows);
}

std::string SizeNotice(TerminalSize needed, TerminalSize has) {
    const std::string size = std::to_string(needed.columns) + "x" + std::to_string(needed.rows);
    const std::string hasSize = std::to_string(has.columns) + "x" + std::to_string(has.rows);
    if (const int rows = RowsShownWithANotice(needed, has); rows > 0) {
        const int columns = std::min<int>(has.columns, needed.columns);
        std::string part = std::to_string(columns) + "x" + std::to_string(rows) + " of its " + size;
        std::string showsAll = size + " shows it all";
        if (columns == needed.columns || rows == needed.rows) {
            part = columns == needed.columns
                       ? std::to_string(rows) + " of its " + std::to_string(needed.rows) + " rows"
                       : std::to_string(columns) + " of its " + std::to_string(needed.columns) + " columns";
            showsAll = size + " shows them all";
        }
        return ansi::FitWording({"The show goes on in " + part + ", around the cursor; " + showsAll,
                           "The show goes on in " + part + "; " + showsAll, "The show goes on in " + part, part},
                          has.columns);
    }
    return ansi::FitWording({"The show goes on out of view: it needs " + size + ", this is " + hasSize + "; Ctrl-C stops it",
                       "The show goes on out of view; it needs " + size + "; Ctrl-C stops it",
                       "The show goes on; it needs " + size, "Needs " + size},
                      has.columns);
}

ansi::Viewport ChooseViewport(TerminalSize has, const display::ShownScreen& frame, const ansi::Viewport& before,
                        const std::string& notice) {
    const TerminalSize needed = NeededSize(frame);
    if (Fits(needed, has) && notice.empty()) return {0, needed.rows, 0, needed.columns, {}};
    ansi::Viewport view{0, 0, 0, 0, notice.empty() ? SizeNotice(needed, has) : notice};
    view.rows = RowsShownWithANotice(needed, has);
    if (view.rows == 0) return view;
    view.columns = std::min<int>(has.columns, needed.columns);
    const int cursorRow = std::min<int>(frame.cursor.row, needed.rows - 1);
    const int cursorColumn = std::min<int>(frame.cursor.column, needed.columns - 1);
    view.firstRow = std::clamp(std::clamp(before.firstRow, cursorRow - view.rows + 1, cursorRow), 0,
                               needed.rows - view.rows);
    // Rows of text start at the left, so the columns do too as far as they hold the cursor.
    view.firstColumn = std::clamp(cursorColumn - view.columns + 1, 0, needed.columns - view.columns);
    return view;
}

bool BellLimiter::Ring(std::chrono::steady_clock::time_point now) {
    if (lastRung_ && now - *lastRung_ < kInterval) return false;
    lastRung_ = now;
    return true;
}

bool ToneWatch::Started(const platform::SpeakerTimeline& speaker) {
    const uint64_t sounds = speaker.EndedCount() + (speaker.Playing() ? 1 : 0);
    const bool started = sounds > seen_;
    seen_ = sounds;
    return started;
}

TerminalHost::TerminalHost(platform::RealClock& clock, TerminalOptions options, int inputFd, int outputFd)
    : clock_(clock),
      options_(options),
      input_(inputFd),
      output_(outputFd),
      renderer_(options.capabilities, options.glyphs),
      decoder_(options.glyphs.TypedCodes()) {
    if (gHandlers.pipeWrite != -1) throw std::logic_error("a terminal host is already running");
    if (tcgetattr(input_, &saved_) != 0) {
        throw std::system_error(errno, std::generic_category(), "reading the terminal's modes");
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "making the signal pipe");
    }
    gHandlers.pipeRead = pipeEnds[0];
    gHandlers.pipeWrite = pipeEnds[1];
    gHandlers.input = input_;
    gHandlers.output = output_;
    gHandlers.saved = saved_;
    const stack_t crashStack{gCrashStack.data(), 0, gCrashStack.size()};
    sigaltstack(&crashStack, &gHandlers.previousStack);
    for (const int number : HandledSignals()) Install(number);
    for (ansi::NoticeText& notice : options_.notices) AddNotice(std::move(notice));
    options_.notices.clear();
    // Woken by a byte that is no signal, since the host may sleep until a key.
    if (options_.speaker) options_.speaker->WhenFailed([] { OnForwardedSignal(kNoSignal); });
    size_ = Measure(output_);
    // The program's screen starts blank, as setting the video mode clears it; what
    // the terminal showed scrolls into its scrollback instead of being wiped.
    Write(std::string(size_.rows, '\n'));
    Take();
}

TerminalHost::~TerminalHost() {
    GiveBack();
    WriteNoticesAfterwards();
    for (const int number : HandledSignals()) {
        sigaction(number, &gHandlers.previous[static_cast<std::size_t>(number)], nullptr);
    }
    sigaltstack(&gHandlers.previousStack, nullptr);
    close(gHandlers.pipeRead);
    close(gHandlers.pipeWrite);
    gHandlers.pipeRead = gHandlers.pipeWrite = -1;
}

void TerminalHost::Take() {
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(input_, TCSANOW, &raw);
    taken_ = true;
    gHandlers.taken = 1;
    if (options_.capabilities.bracketedPaste) Write(std::string(kPasteOn));
}

void TerminalHost::GiveBack(const std::string& before) {
    if (!taken_) return;
    const std::string_view pasteOff = options_.capabilities.bracketedPaste ? kPasteOff : "";
    Write(before + std::string(pasteOff) + renderer_.Release());
    tcsetattr(input_, TCSADRAIN, &saved_);
    taken_ = false;
    gHandlers.taken = 0;
}

void TerminalHost::Write(const std::string& bytes) const {
    if (!bytes.empty()) WriteAll(output_, bytes);
}

std::string TerminalHost::Draw(const display::ShownScreen& frame) {
    viewport_ = ChooseViewport(size_, frame, viewport_, NoticeShown());
    return renderer_.Render(frame, viewport_);
}

void TerminalHost::AddNotice(ansi::NoticeText notice) {
    // The same notice again, as for a key pressed twice, is the one queued, for longer
    // if it is on show.
    if (!notices_.empty() && notices_.back() == notice) {
        if (notices_.size() == 1) noticeUntil_ = SteadyClock::now() + kNoticeShown;
        return;
    }
    if (!notice.afterwards.empty()) afterwards_.push_back(notice.afterwards);
    if (notices_.empty()) noticeUntil_ = SteadyClock::now() + kNoticeShown;
    notices_.push_back(std::move(notice));
}

std::string TerminalHost::NoticeShown() const {
    return notices_.empty() ? std::string() : ansi::FitWording(notices_.front().wordings, size_.columns);
}

void TerminalHost::WriteNoticesAfterwards() {
    std::string lines;
    for (const std::string& line : afterwards_) lines += "slideshow: " + line + "\n";
    afterwards_.clear();
    // Said of the bell only when a tone came after the device failed to ring it.
    if (audioFailure_) {
        lines += "slideshow: no audio device (" + *audioFailure_ + ")" +
                 (bellRangInstead_ ? "; a tone rang the bell instead" : "") + "\n";
        audioFailure_.reset();
    }
    WriteAll(STDERR_FILENO, lines);
}

bool TerminalHost::NoteSpeakerFailure() {
    const std::optional<std::string> failure = options_.speaker ? options_.speaker->Failure() : std::nullopt;
    if (!failure) return false;
    options_.speaker = nullptr;
    audioFailure_ = failure;
    AddNotice({{"No audio device (" + *failure + "); a tone rings the bell instead",
                "No audio device; a tone rings the bell instead", "No audio device"},
               {}});
    return true;
}

std::string TerminalHost::Frame(const platform::Machine& machine) {
    std::string out;
    (void)NoteSpeakerFailure();
    if (options_.speaker) {
        options_.speaker->Follow(machine.speaker);
    } else if (tones_.Started(machine.speaker) && !options_.mute && bell_.Ring(SteadyClock::now())) {
        out += '\a';
        bellRangInstead_ = audioFailure_.has_value();
    }
    return out + Draw(display::ReadShownScreen(machine));
}

void TerminalHost::Present(const platform::Machine& machine) { Write(Frame(machine)); }

void TerminalHost::Close(const platform::Machine& machine) {
    // The screen stays as the program left it, without the notice of the moment.
    notices_.clear();
    GiveBack(Frame(machine));
    WriteNoticesAfterwards();
}

void TerminalHost::RedrawAll(const platform::Machine& machine) {
    size_ = Measure(output_);
    renderer_.ForceFullRedraw();
    Write(Draw(display::ReadShownScreen(machine)));
}

void TerminalHost::Wait(platform::Machine& machine, uint64_t deadline) {
    if (person_.PressHeld(machine)) return;
    // With nothing timed due, only input or a signal wakes the process.
    std::optional<SteadyClock::time_point> until = person_.WakeAt(clock_, machine, deadline, false);
    const auto wakeBy = [&until](SteadyClock::time_point at) { until = until ? std::min(*until, at) : at; };
    if (decoder_.Pending()) wakeBy(pendingSince_ + kLoneEscapeWait);
    if (resizedAt_) wakeBy(*resizedAt_ + kResizeSettle);
    if (!notices_.empty()) wakeBy(noticeUntil_);
    timespec timeout{};
    if (until) timeout = TimeLeft(*until);
    TakeWhatCame(machine, until ? &timeout : nullptr);
    person_.Settle(machine);
}

void TerminalHost::Notice(platform::Machine& machine) {
    constexpr timespec kNoWait{};
    TakeWhatCame(machine, &kNoWait);
    person_.Settle(machine);
}

void TerminalHost::TakeWhatCame(platform::Machine& machine, const timespec* timeout) {
    pollfd watched[] = {{input_, POLLIN, 0}, {gHandlers.pipeRead, POLLIN, 0}};
    if (ppoll(watched, std::size(watched), timeout, nullptr) < 0) {
        if (errno == EINTR) return;
        TerminalFault("waiting for the terminal");
    }
    if (watched[1].revents != 0) {
        // A stop among them lets the shell read the input that was waiting, so the
        // input is polled afresh by the next wait rather than read blindly.
        HandleSignals(machine);
        if (NoteSpeakerFailure()) Write(Draw(display::ReadShownScreen(machine)));
    } else if (watched[0].revents != 0) {
        ReadInput(machine);
    } else if (decoder_.Pending() && SteadyClock::now() >= pendingSince_ + kLoneEscapeWait) {
        std::vector<KeyStroke> keys;
        decoder_.Flush(keys);
        for (const KeyStroke key : keys) person_.Type(machine, key);
    }
    if (!notices_.empty() && SteadyClock::now() >= noticeUntil_) {
        notices_.pop_front();
        noticeUntil_ = SteadyClock::now() + kNoticeShown;
        Write(Draw(display::ReadShownScreen(machine)));
    }
    if (resizedAt_ && SteadyClock::now() >= *resizedAt_ + kResizeSettle) {
        resizedAt_.reset();
        RedrawAll(machine);
    }
}

void TerminalHost::ReadInput(platform::Machine& machine) {
    uint8_t bytes[kReadBytes];
    const ssize_t count = read(input_, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) throw session::Ending::BySignal(SIGHUP);  // the terminal hung up
    std::vector<KeyStroke> keys;
    decoder_.Feed(std::span<const uint8_t>(bytes, static_cast<std::size_t>(count)), keys);
    if (decoder_.Pending()) pendingSince_ = SteadyClock::now();
    bool suspend = false;
    for (const KeyStroke key : keys) {
        if (key == kTypedBreakKey) {
            person_.Break(machine, 0);
        } else if (key == kTypedSuspendKey) {
            suspend = true;
        } else {
            person_.Type(machine, key);
        }
    }
    if (suspend) Suspend(machine);
}

void TerminalHost::HandleSignals(platform::Machine& machine) {
    uint8_t numbers[64];
    ssize_t count = 0;
    bool redraw = false;  // once for all the signals read
    while ((count = read(gHandlers.pipeRead, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            switch (const int number = numbers[i]) {
                // A terminal has no Ctrl-Break key, so the interrupt from outside is it.
                case SIGINT: person_.Break(machine, SIGINT); break;
                case SIGWINCH: resizedAt_ = SteadyClock::now(); break;
                case SIGTSTP: Suspend(machine); break;
                case kNoSignal:
                    break;  // the speaker's output failed
                // After any stop, by SIGTSTP or SIGSTOP: the shell has had the terminal.
                case SIGCONT:
                    Take();
                    redraw = true;
                    break;
                default: throw session::Ending::BySignal(number);
            }
        }
    }
    if (redraw) RedrawAll(machine);
}

void TerminalHost::Suspend(platform::Machine& machine) {
    if (!StopCanTakePlace()) {
        AddNotice({{"Not suspended: no shell with job control would continue it; the show goes on",
                    "Not suspended: no job control here; the show goes on", "Not suspended"},
                   {}});
        Write(Draw(display::ReadShownScreen(machine)));
        return;
    }
    GiveBack();
    // Stops as SIGTSTP's own action does; SIGCONT's handler then brings the process
    // back into HandleSignals, which takes the terminal again.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace terminal
