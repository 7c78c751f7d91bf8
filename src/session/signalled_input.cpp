#include "session/signalled_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "keys/key_notation.h"
#include "platform/fault.h"
#include "session/ending.h"
#include "session/ending_signals.h"

namespace session {
namespace {

// What the signal handlers reach: it cannot live in the object, which a handler has
// no way to find.
struct SignalPipe {
    int read = -1;
    int write = -1;
    // Set with each signal, so that the pipe is read only when one came.
    volatile std::sig_atomic_t came = 0;
    std::array<struct sigaction, NSIG> previous{};  // by signal number, for those installed
};
SignalPipe gSignals;

// SIGINT and every signal whose default would end the process.
std::vector<int> HandledSignals() {
    std::vector<int> numbers = EndingSignals();
    numbers.push_back(SIGINT);
    return numbers;
}

void OnSignal(int number) {
    const int saved = errno;
    gSignals.came = 1;
    const auto byte = static_cast<uint8_t>(number);
    // A pipe full of signals already wakes the host; one more is not missed.
    (void)write(gSignals.write, &byte, 1);
    errno = saved;
}

// Bytes of the input read at once.
constexpr std::size_t kInputChunk = 4096;

}  // namespace

SignalledInput::SignalledInput(int inputFd) : input_(inputFd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "making the signal pipe");
    }
    gSignals.read = ends[0];
    gSignals.write = ends[1];
    for (const int number : HandledSignals()) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, &gSignals.previous[static_cast<std::size_t>(number)]);
    }
}

SignalledInput::~SignalledInput() {
    for (const int number : HandledSignals()) {
        sigaction(number, &gSignals.previous[static_cast<std::size_t>(number)], nullptr);
    }
    close(std::exchange(gSignals.read, -1));
    close(std::exchange(gSignals.write, -1));
}

bool SignalledInput::TakeSignals() {
    bool interrupted = false;
    if (gSignals.came != 0) {
        gSignals.came = 0;
        uint8_t numbers[64];
        for (ssize_t count; (count = read(gSignals.read, numbers, sizeof numbers)) > 0;) {
            for (ssize_t i = 0; i < count; ++i) {
                if (numbers[i] != SIGINT) throw Ending::BySignal(numbers[i]);
                breaks_.Asked(SIGINT);
                interrupted = true;
            }
        }
    }
    breaks_.Check();
    return interrupted;
}

std::optional<platform::KeyStroke> SignalledInput::NextKey() {
    while (!HasKeyRead() && !ended_) {
        pollfd watched[] = {{input_, POLLIN, 0}, {gSignals.read, POLLIN, 0}};
        // A break asked for and not acted on has its grace, however long the input
        // takes to come.
        int timeout = -1;
        if (const auto due = breaks_.Due()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - BreakRequests::SteadyClock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        if (poll(watched, std::size(watched), timeout) < 0 && errno != EINTR) {
            throw platform::PlatformFault(std::string("waiting for standard input: ") + std::strerror(errno));
        }
        if (TakeSignals()) return platform::KeyStroke::CtrlBreak();
        if (watched[0].revents == 0) continue;
        read_.resize(kInputChunk);
        const ssize_t count = read(input_, read_.data(), read_.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            read_.clear();
            continue;
        }
        // The end, or an input that cannot be read, ends the keys.
        ended_ = count <= 0;
        read_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        taken_ = 0;
    }
    if (!HasKeyRead()) return std::nullopt;
    return keys::KeyForInputByte(read_[taken_++]);
}

}  // namespace session
