#include "session/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <utility>

namespace session {
namespace {

// Why a file could not be written, from the error the system gave.
std::string WhyNotWritable(int error) {
    switch (error) {
        case EISDIR: return "it is a directory";
        case ENOENT: return "its directory does not exist";
        case ENOTDIR: return "a part of its path is no directory";
        case EACCES:
        case EPERM: return "permission denied";
        case EROFS: return "the file system is read-only";
        case EEXIST: return "it is there already";
        default: return std::strerror(error);
    }
}

// The permissions a plain create gives a new file: 0666 less the process's mask,
// which can only be read by setting it.
mode_t CreatedMode() {
    static const mode_t kMode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }();
    return kMode;
}

// Writes all of `bytes` to `fd`; the system's error, or 0.
int WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        // A short write is followed by one that tells why the rest did not go.
        if (written < 0) return errno;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

struct OutputFile::State : std::streambuf {
    std::string path;
    Existing existing = Existing::Replace;
    std::string temporary;  // the temporary file beside a regular one, while it is ours
    std::string target;     // the name it takes: `path`, its links followed
    int fd = -1;
    std::optional<std::string> failure;
    bool nameTaken = false;
    // What the file is known by: the device and inode of a file there already, or of
    // the directory where a file of `name` is to come.
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    std::array<char, 64 * 1024> buffer{};
    std::ostream stream{this};

    State() { setp(buffer.data(), buffer.data() + buffer.size()); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() override { Discard(); }

    void Fail(int error) { Fail(WhyNotWritable(error)); }
    void Fail(std::string why) {
        if (!failure) failure = std::move(why);
        stream.setstate(std::ios::badbit);
        Discard();
    }

    void Discard() {
        if (fd >= 0) close(std::exchange(fd, -1));
        if (!temporary.empty()) unlink(std::exchange(temporary, {}).c_str());
    }

    // What the buffer holds goes out; false once anything failed.
    bool Drain() {
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer.data(), buffer.data() + buffer.size());
        if (failure) return false;
        if (const int error = WriteAll(fd, buffer.data(), pending); error != 0) Fail(error);
        return !failure;
    }

    int_type overflow(int_type c) override {
        if (!Drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        // Large pieces, a WAV file's chunks, go straight out after what waits.
        if (count < static_cast<std::streamsize>(buffer.size())) return std::streambuf::xsputn(bytes, count);
        if (!Drain()) return 0;
        if (const int error = WriteAll(fd, bytes, static_cast<std::size_t>(count)); error != 0) {
            Fail(error);
            return 0;
        }
        return count;
    }

    int sync() override { return Drain() ? 0 : -1; }

    void OpenWhereItStands(const struct stat& status) {
        // A FIFO opened without a reader would wait for one for good.
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENXIO && S_ISFIFO(status.st_mode)) return Fail("it is a FIFO that no program reads");
        if (fd < 0) return Fail(errno);
        // Writes to a pipe wait for its reader as ever.
        if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return Fail(errno);
    }

    void OpenBeside(const std::filesystem::path& where) {
        target = where.string();
        const std::filesystem::path directory = where.has_parent_path() ? where.parent_path() : ".";
        temporary = (directory / ("." + where.filename().string() + ".XXXXXX")).string();
        fd = mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            temporary.clear();
            Fail(error);
        }
    }

    void Open() {
        if (path == "-") {
            struct stat status {};
            fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
            if (fd < 0 || fstat(fd, &status) != 0) return Fail(errno);
            device = status.st_dev;
            inode = status.st_ino;
            return;
        }
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return Fail(errno);
            const std::filesystem::path where(path);
            const std::filesystem::path directory = where.has_parent_path() ? where.parent_path() : ".";
            struct stat folder {};
            if (stat(directory.c_str(), &folder) != 0) return Fail(errno);
            device = folder.st_dev;
            inode = folder.st_ino;
            name = where.filename().string();
            return OpenBeside(where);
        }
        device = status.st_dev;
        inode = status.st_ino;
        if (S_ISDIR(status.st_mode)) return Fail(EISDIR);
        if (!S_ISREG(status.st_mode)) return OpenWhereItStands(status);
        if (existing == Existing::Keep) {
            nameTaken = true;
            return Fail(EEXIST);
        }
        // Through its links, so that the file they lead to is replaced, not they.
        std::error_code error;
        const std::filesystem::path real = std::filesystem::canonical(path, error);
        if (error) return Fail(error.value());
        OpenBeside(real);
    }

    bool Commit() {
        if (!Drain()) return false;
        if (temporary.empty()) {
            if (close(std::exchange(fd, -1)) != 0) Fail(errno);
            return !failure;
        }
        // The permissions of the file it replaces, or those a plain create gives.
        struct stat replaced {};
        const mode_t mode = stat(target.c_str(), &replaced) == 0 ? replaced.st_mode & 07777 : CreatedMode();
        if (fchmod(fd, mode) != 0 || close(std::exchange(fd, -1)) != 0) {
            Fail(errno);
            return false;
        }
        if (existing == Existing::Replace ? rename(temporary.c_str(), target.c_str()) != 0
                                          : link(temporary.c_str(), target.c_str()) != 0) {
            nameTaken = errno == EEXIST;
            Fail(errno);
            return false;
        }
        if (existing == Existing::Keep) unlink(temporary.c_str());
        temporary.clear();
        return true;
    }
};

OutputFile::OutputFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::~OutputFile() = default;

OutputFile OutputFile::Open(const std::string& path, Existing existing) {
    auto state = std::make_unique<State>();
    state->path = path;
    state->existing = existing;
    state->Open();
    return OutputFile(std::move(state));
}

const std::optional<std::string>& OutputFile::Failure() const { return state_->failure; }
bool OutputFile::NameTaken() const { return state_->nameTaken; }
const std::string& OutputFile::Path() const { return state_->path; }
std::ostream& OutputFile::Stream() { return state_->stream; }

bool OutputFile::SameFileAs(const OutputFile& other) const {
    return state_->device == other.state_->device && state_->inode == other.state_->inode &&
           state_->name == other.state_->name;
}

bool OutputFile::Commit() { return state_->Commit(); }

}  // namespace session
