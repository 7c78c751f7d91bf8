#include "frontend/terminal/taken_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "frontend/terminal/private/job_control.h"
#include "platform/fault.h"
#include "platform/text_modes.h"
#include "session/ending.h"
#include "session/ending_signals.h"

namespace terminal {
namespace {

using platform::KeyStroke;
using SteadyClock = std::chrono::steady_clock;

// The terminal's interrupt and suspend keys, which raw mode delivers as bytes.
const KeyStroke kTypedInterruptKey = keys::CtrlLetterKey('C');
const KeyStroke kTypedSuspendKey = keys::CtrlLetterKey('Z');

// A lone ESC is the Esc key once this long has passed without the rest of a sequence.
constexpr auto kLoneEscapeWait = std::chrono::milliseconds(50);
// A resize is acted on once this long has passed without another, so that the burst
// of SIGWINCH of a window dragged to a new size redraws once, at the size it ends at.
constexpr auto kResizeSettle = std::chrono::milliseconds(40);
// How long each notice takes the terminal's last row.
constexpr auto kNoticeShown = std::chrono::seconds(4);

constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
// The alternate screen with the cursor saved, and back to the normal one as it was.
constexpr std::string_view kAlternateScreenOn = "\x1b[?1049h";
constexpr std::string_view kAlternateScreenOff = "\x1b[?1049l";
// What a crash leaves behind, when nothing is known of the screen: plain
// attributes, no bracketed paste, auto-wrap, the user's cursor shape, shown, and a
// fresh line for the shell's message; on the normal screen, where one was left.
constexpr std::string_view kModesBack = "\x1b[0m\x1b[?2004l\x1b[?7h\x1b[0 q\x1b[?25h\r\n";
constexpr std::string_view kModesBackFromTheAlternateScreen =
    "\x1b[0m\x1b[?2004l\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l\r\n";

constexpr std::size_t kReadBytes = 4096;

// Written into the signal pipe to wake the terminal for something else than a signal.
constexpr int kNoSignal = 0;

// Signals acted on while the terminal is taken: the keys a terminal lacks, its size,
// stopping and going on.
constexpr std::array kControlSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
// Signals after which the process cannot go on: the terminal's modes are put back in
// the handler, on a stack of its own in case the process's own ran out.
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// What the signal handlers reach: it cannot live in the terminal object, which a
// handler has no way to find.
struct HandlerState {
    int pipeRead = -1;
    int pipeWrite = -1;
    int input = -1;
    int output = -1;
    termios saved{};
    volatile sig_atomic_t taken = 0;  // the terminal is in raw mode
    std::string_view modesBack = kModesBack;
    std::array<struct sigaction, NSIG> previous{};  // by signal number, for those installed
    stack_t previousStack{};
};

HandlerState gHandlers;

// The crash handler's stack. A picture that made the program recurse until the
// host's stack ran out would otherwise leave the handler nowhere to run.
constexpr std::size_t kCrashStackBytes = 64 * 1024;
alignas(16) std::array<std::byte, kCrashStackBytes> gCrashStack;

// Every signal a taken terminal installs a handler for.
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
        (void)!write(gHandlers.output, gHandlers.modesBack.data(), gHandlers.modesBack.size());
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

timespec TimeLeft(SteadyClock::time_point until) {
    const auto left = std::max(until - SteadyClock::now(), SteadyClock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

[[noreturn]] void TerminalFault(const char* what) {
    throw platform::PlatformFault(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

TakenTerminal::TakenTerminal(TakingOptions options, int inputFd, int outputFd)
    : options_(std::move(options)),
      input_(inputFd),
      output_(outputFd),
      renderer_(options_.capabilities, options_.glyphs),
      decoder_(options_.glyphs.TypedCodes()) {
    if (gHandlers.pipeWrite != -1) throw std::logic_error("a terminal is already taken");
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
    gHandlers.modesBack = options_.alternateScreen ? kModesBackFromTheAlternateScreen : kModesBack;
    const stack_t crashStack{gCrashStack.data(), 0, gCrashStack.size()};
    sigaltstack(&crashStack, &gHandlers.previousStack);
    for (const int number : HandledSignals()) Install(number);
    for (ansi::NoticeText& notice : options_.notices) AddNotice(std::move(notice));
    options_.notices.clear();
    Measure();
    Take();
}

TakenTerminal::~TakenTerminal() {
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

void TakenTerminal::Measure() {
    winsize size{};
    // An unknown size counts as the adapter's screen, so that the screen is drawn.
    if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size_ = {platform::kMaxTextColumns, platform::kTextRows};
    } else {
        size_ = {size.ws_col, size.ws_row};
    }
}

void TakenTerminal::Take() {
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(input_, TCSANOW, &raw);
    taken_ = true;
    gHandlers.taken = 1;
    std::string modes;
    if (options_.alternateScreen) modes += kAlternateScreenOn;
    if (options_.capabilities.bracketedPaste) modes += kPasteOn;
    Write(modes);
}

void TakenTerminal::GiveBack(const std::string& before) {
    if (!taken_) return;
    std::string bytes = before;
    if (options_.capabilities.bracketedPaste) bytes += kPasteOff;
    bytes += renderer_.Release();
    if (options_.alternateScreen) bytes += kAlternateScreenOff;
    Write(bytes);
    tcsetattr(input_, TCSADRAIN, &saved_);
    taken_ = false;
    gHandlers.taken = 0;
}

void TakenTerminal::Write(const std::string& bytes) const {
    if (!bytes.empty()) WriteAll(output_, bytes);
}

void TakenTerminal::AddNotice(ansi::NoticeText notice) {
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

std::string TakenTerminal::NoticeShown() const {
    return notices_.empty() ? std::string() : ansi::FitWording(notices_.front().wordings, size_.columns);
}

void TakenTerminal::WriteNoticesAfterwards(const std::string& more) {
    std::string lines;
    for (const std::string& line : afterwards_) lines += std::string(options_.program) + ": " + line + "\n";
    afterwards_.clear();
    WriteAll(STDERR_FILENO, lines + more);
}

std::optional<SteadyClock::time_point> TakenTerminal::WakeAt() const {
    std::optional<SteadyClock::time_point> until;
    const auto wakeBy = [&until](SteadyClock::time_point at) { until = until ? std::min(*until, at) : at; };
    if (decoder_.Pending()) wakeBy(pendingSince_ + kLoneEscapeWait);
    if (resizedAt_) wakeBy(*resizedAt_ + kResizeSettle);
    if (!notices_.empty()) wakeBy(noticeUntil_);
    return until;
}

void TakenTerminal::Wake() { OnForwardedSignal(kNoSignal); }

void TakenTerminal::Wait(TerminalEvents& events, std::optional<SteadyClock::time_point> until) {
    pollfd watched[] = {{input_, POLLIN, 0}, {gHandlers.pipeRead, POLLIN, 0}};
    timespec timeout{};
    if (until) timeout = TimeLeft(*until);
    if (ppoll(watched, std::size(watched), until ? &timeout : nullptr, nullptr) < 0) {
        if (errno == EINTR) return;
        TerminalFault("waiting for the terminal");
    }
    if (watched[1].revents != 0) {
        // A stop among them lets the shell read the input that was waiting, so the
        // input is polled afresh by the next wait rather than read blindly.
        HandleSignals(events);
    } else if (watched[0].revents != 0) {
        ReadInput(events);
    } else if (decoder_.Pending() && SteadyClock::now() >= pendingSince_ + kLoneEscapeWait) {
        std::vector<KeyStroke> keys;
        decoder_.Flush(keys);
        for (const KeyStroke key : keys) events.Typed(key);
    }
    if (!notices_.empty() && SteadyClock::now() >= noticeUntil_) {
        notices_.pop_front();
        noticeUntil_ = SteadyClock::now() + kNoticeShown;
        events.Redraw();
    }
    if (resizedAt_ && SteadyClock::now() >= *resizedAt_ + kResizeSettle) {
        resizedAt_.reset();
        Measure();
        renderer_.ForceFullRedraw();
        events.Redraw();
    }
}

void TakenTerminal::ReadInput(TerminalEvents& events) {
    uint8_t bytes[kReadBytes];
    const ssize_t count = read(input_, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) throw session::Ending::BySignal(SIGHUP);  // the terminal hung up
    std::vector<KeyStroke> keys;
    decoder_.Feed(std::span<const uint8_t>(bytes, static_cast<std::size_t>(count)), keys);
    if (decoder_.Pending()) pendingSince_ = SteadyClock::now();
    bool suspend = false;
    for (const KeyStroke key : keys) {
        if (key == kTypedInterruptKey) {
            events.Interrupted(0);
        } else if (key == kTypedSuspendKey) {
            suspend = true;
        } else {
            events.Typed(key);
        }
    }
    if (suspend) Suspend(events);
}

void TakenTerminal::HandleSignals(TerminalEvents& events) {
    uint8_t numbers[64];
    ssize_t count = 0;
    bool redraw = false;  // once for all the signals read
    bool woken = false;
    while ((count = read(gHandlers.pipeRead, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            switch (const int number = numbers[i]) {
                // A terminal has no Ctrl-Break key, so the interrupt from outside is it.
                case SIGINT: events.Interrupted(SIGINT); break;
                case SIGWINCH: resizedAt_ = SteadyClock::now(); break;
                case SIGTSTP: Suspend(events); break;
                case kNoSignal: woken = true; break;
                // After any stop, by SIGTSTP or SIGSTOP: the shell has had the terminal.
                case SIGCONT:
                    Take();
                    redraw = true;
                    break;
                default: throw session::Ending::BySignal(number);
            }
        }
    }
    if (woken) events.Woken();
    if (redraw) {
        Measure();
        renderer_.ForceFullRedraw();
        events.Redraw();
    }
}

void TakenTerminal::Suspend(TerminalEvents& events) {
    if (!StopCanTakePlace()) {
        const std::string goesOn = options_.goesOn;
        AddNotice({{"Not suspended: no shell with job control would continue it; " + goesOn,
                    "Not suspended: no job control here; " + goesOn, "Not suspended"},
                   {}});
        events.Redraw();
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
