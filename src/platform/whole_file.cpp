#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/host_descriptor.h"
#include "platform/host_file_error.h"

namespace platform {
namespace {

[[noreturn]] void Refuse(int error) { throw UnreadableFile(WhyNotReadable(error)); }

const std::string& TooLarge() {
    static const std::string message = "it is larger than " + std::to_string(kMostFileBytes >> 20) +
                                       " MiB, which no picture, piece of art or font comes near";
    return message;
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    // Without O_NONBLOCK the open of a FIFO waits for a program to write to it.
    const HostDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) Refuse(errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) Refuse(errno);
    if (S_ISDIR(status.st_mode)) Refuse(EISDIR);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) throw UnreadableFile("it is a device, not a file");
    if (S_ISSOCK(status.st_mode)) throw UnreadableFile("it is a socket, not a file");
    if (S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > kMostFileBytes) {
        throw UnreadableFile(TooLarge());
    }
    // A pipe's reads wait for its writer again; one that has none is at its end.
    if (::fcntl(file.Get(), F_SETFL, 0) != 0) Refuse(errno);
    // A regular file in one read and one that finds its end; a pipe, which tells no
    // size, in blocks. Up to a byte past the most, to tell a file that goes past it.
    const std::size_t block = S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 1 : 64 * 1024;
    std::vector<uint8_t> bytes;
    std::size_t length = 0;
    for (;;) {
        bytes.resize(std::min(length + block, kMostFileBytes + 1));
        const ssize_t got = ::read(file.Get(), bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Refuse(errno);
        length += static_cast<std::size_t>(got);
        if (got == 0 || length > kMostFileBytes) break;
    }
    if (length > kMostFileBytes) throw UnreadableFile(TooLarge());
    bytes.resize(length);
    return bytes;
}

}  // namespace platform
