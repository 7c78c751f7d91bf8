#include "session/result_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "session/host_text.h"

namespace session {
namespace {

std::string NameOf(const std::string& path) { return path == "-" ? "standard output" : EscapedForLocale(path); }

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
        output.file = OutputFile::Open(*output.path);
        if (const std::optional<std::string>& failure = output.file->Failure()) {
            std::cerr << "slideshow: " << output.option << ": cannot write " << NameOf(*output.path) << ": " << *failure
                      << '\n';
            return std::nullopt;
        }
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
    // `encode` writes the result to the stream it is given, and says why not when it
    // could not; what it could not make is never put in place of what was there.
    const auto write = [&](OutputFile& file, const char* what, const auto& encode) {
        const std::optional<std::string> unmade = encode(file.Stream());
        if (!file.Failure() && !unmade && file.Commit()) return;
        std::cerr << "slideshow: cannot write the " << what << " to " << NameOf(file.Path()) << ": "
                  << file.Failure().value_or(unmade.value_or("")) << '\n';
        allWritten = false;
    };
    const auto text = [](std::string bytes) {
        return [bytes = std::move(bytes)](std::ostream& out) {
            out << bytes;
            return std::optional<std::string>();
        };
    };
    if (report_) write(*report_, "report", text(results.Report()));
    if (sound_) write(*sound_, "sound", [&](std::ostream& out) { return results.WriteSound(out); });
    if (screenshot_) write(*screenshot_, "screenshot", [&](std::ostream& out) { return results.WriteScreenshot(out); });
    if (screen && !TakeStandardOutput()) {
        OutputFile out = OutputFile::Open("-");
        write(out, "screen", text((*screen)(results.LastScreen())));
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
    if (const std::optional<std::string> note = results.NoteOnUnseenPictures()) std::cerr << "slideshow: " << *note << '\n';
    return status;
}

}  // namespace session
