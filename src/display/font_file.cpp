#include "display/font_file.h"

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
    // zlib reads a file that is not gzip-compressed as it is.
    errno = 0;
    const std::unique_ptr<gzFile_s, GzFileCloser> file(gzopen(path.c_str(), "rb"));
    if (!file) throw FontError(platform::WhyNotReadable(errno != 0 ? errno : ENOMEM));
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
