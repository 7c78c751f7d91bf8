#include "viewer/private/zip_archive.h"

#include <zip.h>

#include "viewer/pack.h"

namespace viewer {
namespace {

// An unpacking of one file, closed on every way out.
struct OpenedFile {
    zip_file_t* file;
    ~OpenedFile() {
        if (file) zip_fclose(file);
    }
};

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive_) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        throw PackError("is no .zip that can be read: " + text);
    }
}

ZipArchive::~ZipArchive() { zip_discard(archive_); }

std::vector<ZipArchive::File> ZipArchive::Files() const {
    std::vector<File> files;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        if (!name || std::string_view(name).ends_with('/')) continue;
        files.push_back({static_cast<uint64_t>(index), name});
    }
    return files;
}

std::vector<uint8_t> ZipArchive::Read(uint64_t index, std::size_t most) const {
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(archive_, index, 0, &status) != 0) {
        throw PackError(std::string("cannot be read: ") + zip_strerror(archive_));
    }
    if ((status.valid & ZIP_STAT_SIZE) && status.size > most) {
        throw PackError("is " + std::to_string(status.size) + " bytes unpacked; files of up to " +
                        std::to_string(most >> 20) + " MiB are read");
    }
    const OpenedFile opened{zip_fopen_index(archive_, index, 0)};
    if (!opened.file) throw PackError(std::string("cannot be unpacked: ") + zip_strerror(archive_));
    // The size the archive states may lie: no more than the bound is unpacked.
    std::vector<uint8_t> bytes((status.valid & ZIP_STAT_SIZE) ? static_cast<std::size_t>(status.size) + 1 : 64 * 1024);
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) bytes.resize(std::min(bytes.size() * 2, most + 1));
        const zip_int64_t got = zip_fread(opened.file, bytes.data() + length, bytes.size() - length);
        if (got < 0) throw PackError(std::string("cannot be unpacked: ") + zip_file_strerror(opened.file));
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
        if (length > most) {
            throw PackError("unpacks to more than " + std::to_string(most >> 20) +
                            " MiB; files of up to that are read");
        }
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace viewer
