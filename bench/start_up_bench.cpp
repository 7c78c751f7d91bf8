// What the whole headless show costs as a process, against a C++ hello that only
// prints: each run alone, the two in turn, so that the machine's drift touches both
// alike; then the medians of the time and peak memory of each, and of their ratios
// pair by pair.
//   start_up_bench [RUNS]   (default 200)
//
// This runner is linked statically: the kernel counts a child's peak memory from the
// moment it is forked, so a runner of its own must stay far smaller than what it
// measures.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/median.h"

extern char** environ;

namespace {

using bench::Median;

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakKb = 0;
};

double Milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs the command with its output thrown away and its input empty.
Run RunOnce(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "start_up_bench: cannot run %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "start_up_bench: %s did not end normally\n", argv[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss)};
}

template <typename Field>
std::vector<double> Column(const std::vector<Run>& runs, Field field) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(run.*field);
    return values;
}

template <typename Field>
std::vector<double> Ratios(const std::vector<Run>& a, const std::vector<Run>& b, Field field) {
    std::vector<double> values;
    for (std::size_t i = 0; i < a.size(); ++i) values.push_back(a[i].*field / b[i].*field);
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    if (runs < 1) {
        std::fprintf(stderr, "usage: start_up_bench [RUNS]\n");
        return 2;
    }
    const std::vector<std::string> show = {SLIDESHOW_BINARY, "--dir", PICTURES_DIR, "--keys", "{Enter}{Enter}"};
    const std::vector<std::string> hello = {HELLO_BINARY};

    // One of each first, so that both start with their files in the page cache.
    RunOnce(show);
    RunOnce(hello);
    std::vector<Run> showRuns, helloRuns;
    for (int i = 0; i < runs; ++i) {
        showRuns.push_back(RunOnce(show));
        helloRuns.push_back(RunOnce(hello));
    }

    std::printf("medians of %d runs each, in turn       show      hello\n", runs);
    std::printf("wall ms                          %10.3f %10.3f\n", Median(Column(showRuns, &Run::wallMs)),
                Median(Column(helloRuns, &Run::wallMs)));
    std::printf("cpu ms                           %10.3f %10.3f\n", Median(Column(showRuns, &Run::cpuMs)),
                Median(Column(helloRuns, &Run::cpuMs)));
    std::printf("peak memory KB                   %10.0f %10.0f\n", Median(Column(showRuns, &Run::peakKb)),
                Median(Column(helloRuns, &Run::peakKb)));
    std::printf("show / hello, wall time          %10.2f\n", Median(Ratios(showRuns, helloRuns, &Run::wallMs)));
    std::printf("show / hello, peak memory        %10.2f\n", Median(Ratios(showRuns, helloRuns, &Run::peakKb)));
    return 0;
}
