// Arbitrary arguments through the program's command line, in a working directory of
// its own that holds a directory of pictures, a font file and a plain file for the
// options to name. Besides running clean under the sanitizers, the parse always comes
// to options or to an exit status (0 after --help or --version, 2 after a usage
// error); the options it gives are in the ranges the machine takes, their keys ones a
// real keyboard delivers; and reading the command line writes no file.
//
// Input: the arguments after the program's name, each ended by a zero byte (the last
// by the end of the input).

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "app/private/command_line.h"
#include "deliverable_keys.h"
#include "require.h"
#include "session/ending.h"
#include "support/psf_file.h"
#include "support/temp_directory.h"

namespace {

using fuzz_support::Require;
using fuzz_support::RequireDeliverable;

// What the program prints is of no interest here, and costs time.
class Discard final : public std::streambuf {
protected:
    int_type overflow(int_type character) override { return traits_type::not_eof(character); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The working directory of the parse: the pictures installed with the program, a font
// and a plain file, and none of the show's pictures of its own, so that drive C: is
// the installed pictures'.
class WorkingDirectory {
public:
    WorkingDirectory() : home_(open(".", O_RDONLY | O_DIRECTORY)) {
        Require(home_ >= 0, "the directory the fuzzer started in cannot be opened");
        std::filesystem::create_directory(directory_ / "pictures");
        directory_.Write("pictures/demo1.pic", "\xFD");
        directory_.Write("font.psf", testing_support::Psf1File(16));
        directory_.Write("notes.txt", "notes");
        // A font file named /dev/stdin or /dev/tty reads what comes: nothing, at once.
        const int nothing = open("/dev/null", O_RDONLY);
        Require(nothing >= 0 && dup2(nothing, STDIN_FILENO) == STDIN_FILENO, "no /dev/null for standard input");
        close(nothing);
        (void)setsid();  // no controlling terminal, where this process may leave its group
        coutBuffer_ = std::cout.rdbuf(&discard_);
        cerrBuffer_ = std::cerr.rdbuf(&discard_);
    }
    ~WorkingDirectory() {
        std::cout.rdbuf(coutBuffer_);
        std::cerr.rdbuf(cerrBuffer_);
        close(home_);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    // `arguments` (the program's name first) parsed with this directory as the working
    // one. The fuzzer names its own files (the corpus, what it finds) from the
    // directory it started in, which is the working one again afterwards.
    [[nodiscard]] app::CommandLine Parse(std::vector<std::string>& arguments) const {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        Require(chdir(directory_.Path().c_str()) == 0, "the working directory cannot be entered");
        app::CommandLine parsed = app::ParseCommandLine(static_cast<int>(arguments.size()), argv.data(),
                                                        directory_ / "pictures");
        Require(fchdir(home_) == 0, "the directory the fuzzer started in cannot be entered again");
        return parsed;
    }

    [[nodiscard]] std::set<std::filesystem::path> Entries() const {
        std::set<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory_.Path())) {
            entries.insert(entry.path());
        }
        return entries;
    }

private:
    int home_;
    testing_support::TempDirectory directory_;
    Discard discard_;
    std::streambuf* coutBuffer_ = nullptr;
    std::streambuf* cerrBuffer_ = nullptr;
};

void CheckOptions(const app::Options& options) {
    const platform::MachineConfig& machine = options.show.machine;
    Require(machine.videoMode <= 7, "a video mode past 7");
    Require(machine.memoryKb >= 64 && machine.memoryKb <= 640, "memory outside 64 to 640 KB");
    Require(machine.printerPorts <= 3, "more than three printer ports");
    Require(options.scale >= 1 && options.scale <= 8, "a scale outside 1 to 8");
    Require(machine.drives[machine.defaultDrive].has_value(), "no directory for the default drive");
    if (options.keys) {
        RequireDeliverable(*options.keys);
        Require(options.frontEnd != app::FrontEndChoice::ForThePerson, "keys for the terminal, which types none");
    }
    RequireDeliverable(options.show.typeahead);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const WorkingDirectory directory;
    static const std::set<std::filesystem::path> entries = directory.Entries();

    std::vector<std::string> arguments = {"slideshow"};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const app::CommandLine parsed = directory.Parse(arguments);
    if (parsed.options) {
        Require(parsed.exitStatus == 0, "options with an exit status");
        CheckOptions(*parsed.options);
    } else {
        Require(parsed.exitStatus == 0 || parsed.exitStatus == session::exit_status::kUsageError,
                "an exit status other than 0 or 2");
    }
    Require(directory.Entries() == entries, "reading the command line changed the files");
    return 0;
}
