#include "picture_tool/private/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/host_descriptor.h"
#include "viewer/pack.h"

namespace picture_tool {
namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::vector<uint8_t> ReadInputFile(const std::filesystem::path& path) {
    try {
        return viewer::ReadHostFile(path);
    } catch (const viewer::PackError& e) {
        throw RefusedInput(e.what());
    }
}

void WriteOutputFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    std::string temporary = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
    platform::HostDescriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0) {
        if (errno == ENOENT) throw OutputError(path, "cannot be written: its directory does not exist");
        throw OutputError(path, "cannot be written: " + Reason(errno));
    }
    const auto fail = [&temporary, &path](int error) {
        ::unlink(temporary.c_str());
        throw OutputError(path, "cannot be written: " + Reason(error));
    };
    // A new file gets the permissions a plain create would give it.
    static const mode_t kCreateMask = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }();
    if (::fchmod(file.Get(), 0666 & ~kCreateMask) != 0) fail(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) fail(errno);
        done += static_cast<std::size_t>(put);
    }
    if (!file.Close()) fail(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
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
