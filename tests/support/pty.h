#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

// A pseudo-terminal for a front end to take: the test types into the master side and
// collects what the front end writes to the terminal.
class Pty {
public:
    explicit Pty(uint16_t columns = 80, uint16_t rows = 25) {
        winsize size{};
        size.ws_col = columns;
        size.ws_row = rows;
        if (openpty(&master_, &terminal_, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return;
        }
        reader_ = std::thread([this] {
            char bytes[4096];
            ssize_t count = 0;
            // Ends once the terminal side is closed and the master reads EIO.
            while ((count = read(master_, bytes, sizeof bytes)) > 0) {
                const std::lock_guard lock(mutex_);
                output_.append(bytes, static_cast<std::size_t>(count));
            }
        });
    }
    ~Pty() {
        close(terminal_);
        if (reader_.joinable()) reader_.join();
        close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    [[nodiscard]] int Terminal() const { return terminal_; }

    void Type(std::string_view bytes) const {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    void Resize(uint16_t columns, uint16_t rows) const {
        winsize size{};
        size.ws_col = columns;
        size.ws_row = rows;
        ioctl(master_, TIOCSWINSZ, &size);
    }

    [[nodiscard]] std::string Output() {
        const std::lock_guard lock(mutex_);
        return output_;
    }

    // What the host wrote, once it holds `text` after `from`; waits up to two seconds.
    [[nodiscard]] bool Shows(std::string_view text, std::size_t from = 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            const std::string output = Output();
            if (output.size() > from && output.find(text, from) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    int master_ = -1;
    int terminal_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string output_;
};

inline bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

inline termios ModesOf(int fd) {
    termios modes{};
    EXPECT_EQ(tcgetattr(fd, &modes), 0);
    return modes;
}

}  // namespace testing_support
