#include "display/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_file_error.h"

namespace display {
namespace {

// Only the start of a font file is read: its header and 256 glyphs take a few
// kilobytes, and a file of no font, /dev/zero say, is not read to its end.
constexpr std::size_t kMostFontBytes = std::size_t{1} << 20;

struct GzFileCloser {
    void operator()(gzFile file) const { gzclose(file); }
};

}  // namespace

PsfFont ReadFontFile(const std::filesystem::path& path) {
    // Opened without waiting: a FIFO would wait for a writer for good, and is refused
    // as the show's pictures are.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        const int error = errno;
        if (fd >= 0) close(fd);
        throw FontError(platform::WhyNotReadable(error));
    }
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        close(fd);
        throw FontError(S_ISFIFO(status.st_mode) ? "it is a FIFO, not a file" : "it is a socket, not a file");
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        throw FontError(platform::WhyNotReadable(error));
    }
    // zlib reads a file that is not gzip-compressed as it is.
    errno = 0;
    const std::unique_ptr<gzFile_s, GzFileCloser> file(gzdopen(fd, "rb"));
    if (!file) {
        close(fd);
        throw FontError(platform::WhyNotReadable(errno != 0 ? errno : ENOMEM));
    }
    std::vector<uint8_t> bytes(kMostFontBytes);
    std::size_t length = 0;
    while (length < bytes.size()) {
        const int read = gzread(file.get(), bytes.data() + length, static_cast<unsigned>(bytes.size() - length));
        if (read <= 0) break;
        length += static_cast<std::size_t>(read);
    }
    int error = Z_OK;
    gzerror(file.get(), &error);
    switch (error) {
        case Z_OK:
        case Z_STREAM_END: break;
        case Z_ERRNO: throw FontError(platform::WhyNotReadable(errno));
        case Z_BUF_ERROR: throw FontError("it ends inside its compressed data");
        default: throw FontError("its compressed data is damaged");
    }
    bytes.resize(length);
    return ParsePsf(bytes, kVgaFont);
}

}  // namespace display
