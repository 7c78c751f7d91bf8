#include "session/result_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "session/host_text.h"

namespace session {
namespace {

// Why a file could not be opened for writing, from the error the system gave.
std::string WhyNotWritable(int error) {
    switch (error) {
        case EISDIR: return "it is a directory";
        case ENOENT: return "its directory does not exist";
        case ENOTDIR: return "a part of its path is no directory";
        case EACCES:
        case EPERM: return "permission denied";
        case EROFS: return "the file system is read-only";
        default: return std::strerror(error);
    }
}

std::string Named(const std::string& path) { return path == "-" ? "standard output" : EscapedForLocale(path); }

}  // namespace

void HoldStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, as the lower ones are open.
        // A system without /dev/null cannot run anything.
        if (open("/dev/null", O_RDWR) != fd) std::abort();
    }
}

void IgnoreSignalsOfFailedWrites() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<OutputFile> OutputFile::Open(std::string_view option, const std::string& path) {
    bool created = false;
    int fd = -1;
    if (path == "-") {
        fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else {
        // Made here, or there before: only a file this run made is this run's to remove.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        const std::string why = WhyNotWritable(errno);
        std::cerr << "slideshow: " << option << ": cannot write " << Named(path) << ": " << why << '\n';
        if (fd >= 0) close(fd);
        if (created) unlink(path.c_str());
        return std::nullopt;
    }
    return OutputFile(path, fd, status.st_dev, status.st_ino, S_ISREG(status.st_mode) && path != "-", created);
}

OutputFile::OutputFile(std::string path, int fd, dev_t device, ino_t inode, bool regular, bool created)
    : path_(std::move(path)), fd_(fd), device_(device), inode_(inode), regular_(regular), created_(created) {}

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this == &other) return *this;
    Close();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
    regular_ = other.regular_;
    created_ = std::exchange(other.created_, false);
    return *this;
}

OutputFile::~OutputFile() { Close(); }

void OutputFile::Close() {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    // Still the file this run made, unless something else has taken its name since.
    struct stat status {};
    if (std::exchange(created_, false) && stat(path_.c_str(), &status) == 0 && status.st_dev == device_ &&
        status.st_ino == inode_) {
        unlink(path_.c_str());
    }
}

bool OutputFile::SameFileAs(const OutputFile& other) const {
    return device_ == other.device_ && inode_ == other.inode_;
}

std::optional<std::string> OutputFile::Write(std::string_view bytes) {
    created_ = false;
    // A named file is emptied only now, when its new content is ready to go in.
    if (regular_ && (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)) return std::strerror(errno);
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return std::strerror(errno);
        // A short write is followed by one that tells why the rest did not go.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (close(std::exchange(fd_, -1)) != 0) return std::strerror(errno);
    return std::nullopt;
}

std::optional<ResultFiles> ResultFiles::Open(const ResultPaths& paths) {
    struct Named {
        const char* option;
        const std::optional<std::string>& path;
        std::optional<OutputFile>& file;
    };
    ResultFiles files;
    const Named named[] = {
        {"--report", paths.report, files.report_},
        {"--wav", paths.sound, files.sound_},
        {"--screenshot", paths.screenshot, files.screenshot_},
    };
    for (const Named& output : named) {
        if (!output.path) continue;
        output.file = OutputFile::Open(output.option, *output.path);
        if (!output.file) return std::nullopt;
        for (const Named& before : named) {
            if (&before == &output) break;
            if (before.file && before.file->SameFileAs(*output.file)) {
                std::cerr << "slideshow: " << before.option << " and " << output.option << " name the same file\n";
                return std::nullopt;
            }
        }
    }
    return files;
}

bool ResultFiles::TakeStandardOutput() const {
    return (report_ && report_->IsStandardOutput()) || (sound_ && sound_->IsStandardOutput()) ||
           (screenshot_ && screenshot_->IsStandardOutput());
}

bool ResultFiles::Write(const RunResults& results, const std::optional<ScreenWriting>& screen) {
    bool allWritten = true;
    const auto write = [&](std::optional<OutputFile>& file, const char* what, const std::optional<std::string>& bytes) {
        const std::optional<std::string> failure = bytes ? file->Write(*bytes) : "it cannot be encoded";
        if (!failure) return;
        std::cerr << "slideshow: cannot write the " << what << " to " << Named(file->Path()) << ": " << *failure
                  << '\n';
        allWritten = false;
    };
    if (report_) write(report_, "report", results.Report());
    if (sound_) write(sound_, "sound", results.Sound());
    if (screenshot_) write(screenshot_, "screenshot", results.Screenshot());
    if (screen && !TakeStandardOutput()) {
        std::optional<OutputFile> out = OutputFile::Open("the screen", "-");
        if (out) write(out, "screen", (*screen)(results.LastScreen()));
        allWritten = allWritten && out.has_value();
    }
    return allWritten;
}

int FinishRun(ResultFiles& files, const RunResults& results, const std::optional<ScreenWriting>& screen) {
    const int status = files.Write(results, screen) ? results.ExitStatus() : exit_status::kOutputError;
    const Ending& ending = results.HowItEnded();
    if (ending.stop == Ending::Stop::Fault) std::cerr << "slideshow: platform fault: " << ending.fault << '\n';
    if (const std::optional<PictureNote> note = results.NoteOnPictures()) {
        std::cerr << "slideshow: " << note->Text(display::GlyphSet::ForLocale());
        if (note->elsewhere && note->drive == results.DefaultDrive() + 1) {
            std::cerr << "; the pictures' directory is given with --dir";
        } else if (note->elsewhere) {
            const char letter = static_cast<char>('A' + note->drive - 1);
            std::cerr << "; drive " << letter << ":'s directory is given with --drive " << letter << "=DIR";
        }
        std::cerr << '\n';
    }
    return status;
}

}  // namespace session
