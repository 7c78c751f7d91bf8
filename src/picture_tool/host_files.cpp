#include "picture_tool/private/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "session/output_file.h"

#include "platform/whole_file.h"

namespace picture_tool {
namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int Get() const { return fd_; }

private:
    int fd_;
};

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::vector<uint8_t> ReadInputFile(const std::filesystem::path& path) {
    try {
        return platform::ReadWholeFile(path);
    } catch (const platform::UnreadableFile& e) {
        throw RefusedInput(e.what());
    }
}

void WriteOutputFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    session::OutputFile file = session::OutputFile::Open(path.string());
    file.Stream().write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.Commit()) throw OutputError(path, "cannot be written: " + file.Failure().value_or(""));
}

OutputFiles::OutputFiles(std::span<const std::filesystem::path> inputs) {
    for (const std::filesystem::path& input : inputs) {
        struct stat status {};
        if (::stat(input.c_str(), &status) == 0) inputs_.emplace(status.st_dev, status.st_ino);
    }
}

void OutputFiles::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) const {
    if (path == kStandardOutput) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t put = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) throw OutputError("standard output", "cannot be written: " + Reason(errno));
            done += static_cast<std::size_t>(put);
        }
        return;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && inputs_.contains({status.st_dev, status.st_ino})) {
        throw RefusedInput("not converted: its output " + path.string() + " is one of the inputs");
    }
    WriteOutputFile(path, bytes);
}

}  // namespace picture_tool
