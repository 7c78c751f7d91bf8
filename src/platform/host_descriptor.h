#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

// A file descriptor of the host, closed when it goes out of scope.
class HostDescriptor {
public:
    explicit HostDescriptor(int fd) : fd_(fd) {}
    HostDescriptor(const HostDescriptor&) = delete;
    HostDescriptor& operator=(const HostDescriptor&) = delete;
    ~HostDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int Get() const { return fd_; }
    // Closes it now, for the error a close can report.
    [[nodiscard]] bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

}  // namespace platform
