#include "display/font_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/whole_file.h"

namespace display {
namespace {

// Only the start of a font is kept: its header and 512 glyphs take a few kilobytes,
// and a file that unpacks to more is no font.
constexpr std::size_t kMostFontBytes = std::size_t{1} << 20;

// The two bytes that begin a gzip file.
constexpr uint8_t kGzipId1 = 0x1F;
constexpr uint8_t kGzipId2 = 0x8B;

// The start of what the gzip file `packed` holds, up to kMostFontBytes.
std::vector<uint8_t> Unpacked(std::vector<uint8_t>& packed) {
    z_stream stream{};
    // 16 over the window bits: a gzip header and trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw FontError("its compressed data cannot be unpacked");
    std::vector<uint8_t> bytes(kMostFontBytes);
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    // A file of several gzip members, as gzip may write, goes on in the next.
    while ((result = inflate(&stream, Z_NO_FLUSH)) == Z_STREAM_END && stream.avail_in > 0 && stream.avail_out > 0) {
        inflateReset(&stream);
    }
    const std::size_t length = bytes.size() - stream.avail_out;
    inflateEnd(&stream);
    // A full output is the start of the font, all that is kept.
    const bool full = result == Z_OK && length == bytes.size();
    if (result != Z_STREAM_END && !full) {
        if (result == Z_OK || result == Z_BUF_ERROR) throw FontError("it ends inside its compressed data");
        throw FontError("its compressed data is damaged");
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

PsfFont ReadFontFile(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = platform::ReadWholeFile(path);
    } catch (const platform::UnreadableFile& e) {
        throw FontError(e.what());
    }
    if (bytes.empty()) throw FontError("it is empty: no PSF font");
    if (bytes.size() >= 2 && bytes[0] == kGzipId1 && bytes[1] == kGzipId2) bytes = Unpacked(bytes);
    return ParsePsf(bytes, kVgaFont);
}

}  // namespace display
