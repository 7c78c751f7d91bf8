#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_directory.h"

extern char** environ;

// Runs the built programs as a person or a script would, for the end-to-end tests.
// The paths of the programs come from the build: SLIDESHOW_BINARY, PICTURE_TOOL_BINARY
// and the bundled pictures' directory, PICTURES_DIR.
namespace end_to_end {

// Whether `text` holds what a terminal would act on rather than show, a line's
// end aside: a control of ASCII, DEL, a C1 control (as a byte of its own, which an
// eight-bit terminal takes, or in UTF-8), or a byte of no UTF-8 character.
inline bool HoldsTerminalControls(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<uint8_t>(text[at]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
            ++at;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || at + length > text.size()) return true;
        uint32_t point = byte & (0x7Fu >> length);
        for (std::size_t next = at + 1; next < at + length; ++next) {
            const auto continuation = static_cast<uint8_t>(text[next]);
            if ((continuation & 0xC0) != 0x80) return true;
            point = point << 6 | (continuation & 0x3Fu);
        }
        if (point >= 0x80 && point < 0xA0) return true;
        at += length;
    }
    return false;
}

struct Finished {
    int exitStatus = -1;  // -1 when the program did not exit by itself
    std::string output;   // standard output
    std::string errors;   // standard error
};

// The bytes of a picture file: the marker FDh, then the segment, offset and length
// of its payload, each a little-endian word, then the payload.
inline std::string PictureFile(uint16_t segment, uint16_t offset, uint16_t length, const std::string& payload) {
    const auto word = [](uint16_t value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    };
    return "\xFD" + word(segment) + word(offset) + word(length) + payload;
}

// Runs `program` with `arguments` (no shell in between), standard input the bytes
// of `input`, and waits for it to end.
inline Finished RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& input = "") {
    const testing_support::TempDirectory capture;
    capture.Write("stdin", input);
    const std::string inPath = (capture / "stdin").string();
    const std::string outPath = (capture / "stdout").string();
    const std::string errPath = (capture / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot run " + program);
    int status = 0;
    waitpid(pid, &status, 0);
    Finished finished;
    finished.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.output = capture.Read("stdout");
    finished.errors = capture.Read("stderr");
    return finished;
}

// Starts `program` with `arguments` (no shell in between), the environment the
// test's own but for `variables` ("NAME=value"), and standard output to `output`;
// returns its process's id, for the test to signal and wait for.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& variables, const std::filesystem::path& output) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view name = std::string_view(*variable).substr(0, std::string_view(*variable).find('='));
        const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const std::string& given) {
            return given.starts_with(std::string(name) + "=");
        });
        if (!replaced) environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Every signal at its default, as a shell starts a program in the foreground,
    // whatever the test's runner ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot run " + program);
    return pid;
}

// A headless run of the slide show and the report it wrote at the end.
struct ShowRun {
    Finished finished;
    nlohmann::json report;

    // Screen row `row` (from 1) as text, without trailing blanks.
    [[nodiscard]] std::string Row(int row) const {
        std::string text = report.at("text").at(static_cast<std::size_t>(row - 1)).get<std::string>();
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // The first row (from 1) that holds `text`, or 0.
    [[nodiscard]] int RowWith(const std::string& text) const {
        for (int row = 1; row <= 25; ++row) {
            if (Row(row).find(text) != std::string::npos) return row;
        }
        return 0;
    }
    // Character and attribute of a cell (both from 1), as the report's four hex digits.
    [[nodiscard]] std::string Cell(int row, int column) const {
        const std::string cells = report.at("cells").at(static_cast<std::size_t>(row - 1)).get<std::string>();
        return cells.substr(static_cast<std::size_t>(column - 1) * 4, 4);
    }
};

// Runs the slide show with --headless, the report to a file, `arguments`, and
// standard input the bytes of `input`.
inline ShowRun RunSlideshow(const std::vector<std::string>& arguments, const std::string& input = "") {
    const testing_support::TempDirectory reportDirectory;
    const std::string reportPath = (reportDirectory / "report.json").string();
    std::vector<std::string> all{"--headless", "--report", reportPath};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ShowRun run;
    run.finished = RunProgram(SLIDESHOW_BINARY, all, input);
    std::ifstream report(reportPath);
    if (!report) throw std::runtime_error("no report; standard error was: " + run.finished.errors);
    run.report = nlohmann::json::parse(report);
    return run;
}

}  // namespace end_to_end
