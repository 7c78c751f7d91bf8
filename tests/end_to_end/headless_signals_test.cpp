// Signals sent to a headless run from outside, while it waits for standard input or
// works through it: the run ends as the other front ends end, with its report, its
// sound and its screenshot written.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "end_to_end/run_program.h"
#include "support/temp_directory.h"

namespace end_to_end {
namespace {

// Whether process `pid` has a handler of its own for `signal`, from the caught mask
// the kernel shows for it.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("SigCgt:")) continue;
        return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
    }
    return false;
}

// The processor time process `pid` has had, in clock ticks.
long ProcessorTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    // utime and stime are the 14th and 15th fields; the name before them has no blanks.
    for (int i = 1; i < 14 && stat >> field; ++i) {
    }
    long user = 0, system = 0;
    stat >> user >> system;
    return user + system;
}

TEST(HeadlessSignalsEndToEnd, ASignalEndsTheRunWithItsResultsWritten) {
    struct Row {
        const char* name;
        int signal;
        std::size_t refusedKeys;  // NUL bytes on standard input before the signal, refused with two tones each
        int exitStatus;
        std::string stop;  // the report's
    };
    const Row rows[] = {
        {"SIGTERM while it waits for standard input", SIGTERM, 0, 128 + SIGTERM, "signal"},
        {"SIGHUP while it waits for standard input", SIGHUP, 0, 128 + SIGHUP, "signal"},
        {"SIGTERM while it works through its input", SIGTERM, 60'000, 128 + SIGTERM, "signal"},
        {"SIGINT is Ctrl-Break, which ends the show", SIGINT, 0, 3, "exit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const testing_support::TempDirectory dir;
        int input[2];
        ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words{SLIDESHOW_BINARY,         "--headless", "--dir",
                                       PICTURES_DIR,             "--report",   (dir / "report.json").string(),
                                       "--wav",                  (dir / "sound.wav").string(),
                                       "--screenshot",           (dir / "shot.png").string()};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, SLIDESHOW_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        // The keys wait in the pipe, which stays open: the run never sees the input end.
        const std::string keys(row.refusedKeys, '\0');
        ASSERT_EQ(write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        for (int tries = 0; tries < 5000 && !Catches(pid, row.signal); ++tries) usleep(1000);
        ASSERT_TRUE(Catches(pid, row.signal)) << "no handler for the signal";
        // Working: well into its input, a few ticks of processor time.
        for (int tries = 0; tries < 5000 && row.refusedKeys > 0 && ProcessorTicks(pid) < 5; ++tries) usleep(1000);
        kill(pid, row.signal);
        int status = 0;
        waitpid(pid, &status, 0);
        close(input[1]);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), row.exitStatus);
        const nlohmann::json report = nlohmann::json::parse(dir.Read("report.json"));
        EXPECT_EQ(report.at("stop"), row.stop);
        if (row.stop == "signal") {
            EXPECT_EQ(report.at("signal"), row.signal);
        }
        EXPECT_TRUE(dir.Read("sound.wav").starts_with("RIFF"));
        EXPECT_TRUE(dir.Read("shot.png").starts_with("\x89PNG"));
        if (row.refusedKeys > 0) {
            EXPECT_FALSE(report.at("tones").empty()) << "it was working through its input";
        }
    }
}

}  // namespace
}  // namespace end_to_end
