// What the window costs a person, on the X server that DISPLAY names (bench/window_bench.sh
// starts one of its own): the launch to the first picture presented, with the sound
// off and with the default sound (this machine's audio device, or none), a key to its
// changed pixels presented, and the CPU the program takes while it waits at a prompt,
// with the sound off and with the audio device open. Given a tall piece, the viewer
// too: its launch to the piece's first screen presented, and a scroll of a row a frame
// at the display's rate, each row's key to its pixels presented.
//   window_bench [RUNS [PIECE FIRST_SCREEN.png]]   (default 10 runs)
//
// The window is read back from the X server, so a figure counts only pixels that the
// display really holds; keys are pressed through the server's test extension, as a
// keyboard presses them.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/median.h"
#include "support/png_image.h"
#include "support/x_window_pixels.h"

extern char** environ;

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr unsigned kFrameWidth = 720;
// The picture's rows above the prompt's row, and the top 12 lines of the prompt's
// row of cells, where a typed character shows and the cursor's lines do not.
constexpr unsigned kPictureLines = 23 * 16;
constexpr unsigned kEchoTop = 23 * 16;
constexpr unsigned kEchoLines = 12;
constexpr int kKeysPerRun = 10;
constexpr auto kPatience = 20s;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "window_bench: %s\n", why.c_str());
    std::exit(1);
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Windows come and go under the show's feet: an error about one is no failure.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A program with a window: `words` its path and arguments, with the extra settings
// `environment` of the form NAME=VALUE.
class Launched {
public:
    Launched(std::vector<std::string> words, const std::vector<std::string>& environment) {
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> settings = environment;
        for (char** variable = environ; *variable; ++variable) settings.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& setting : settings) envp.push_back(setting.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        started_ = Clock::now();
        const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) Fail(std::string("cannot run ") + argv[0] + ": " + std::strerror(error));
    }
    ~Launched() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Launched(const Launched&) = delete;
    Launched& operator=(const Launched&) = delete;

    [[nodiscard]] pid_t Pid() const { return pid_; }
    [[nodiscard]] Clock::time_point Started() const { return started_; }

    // The CPU time the program has taken so far, all its threads, in seconds.
    [[nodiscard]] double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command's name in parentheses; utime and stime are
        // the 14th and 15th of the line.
        const std::size_t after = text.rfind(')');
        if (after == std::string::npos) Fail("the show has gone");
        std::vector<std::string> fields;
        for (std::size_t at = after + 2; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            fields.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        if (fields.size() < 13) Fail("cannot read the show's CPU time");
        return static_cast<double>(std::stoull(fields[11]) + std::stoull(fields[12])) /
               static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = 0;
    Clock::time_point started_;
};

// The show in a window with square pixels at scale 1, so that the window's pixels
// are the frame's.
class Show : public Launched {
public:
    Show(const std::vector<std::string>& options, const std::vector<std::string>& environment)
        : Launched(Words(options), environment) {}

private:
    static std::vector<std::string> Words(const std::vector<std::string>& options) {
        std::vector<std::string> words = {SLIDESHOW_BINARY, "--window", "--square-pixels", "--dir", PICTURES_DIR};
        words.insert(words.end(), options.begin(), options.end());
        return words;
    }
};

class XServer {
public:
    XServer() : display_(XOpenDisplay(nullptr)) {
        if (!display_) Fail("cannot open the display");
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) Fail("the display has no XTEST");
        XSetErrorHandler(IgnoreXError);
    }
    ~XServer() { XCloseDisplay(display_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The program's window once it is on the screen, with the keyboard's focus.
    Window WindowOf(const Launched& show) {
        for (const auto deadline = Clock::now() + kPatience; Clock::now() < deadline;
             std::this_thread::sleep_for(1ms)) {
            if (const std::optional<Window> window = Find()) {
                XWindowAttributes attributes{};
                if (!XGetWindowAttributes(display_, *window, &attributes) || attributes.map_state != IsViewable) {
                    continue;
                }
                // Without a window manager the keyboard follows the pointer.
                XWarpPointer(display_, None, *window, 0, 0, 0, 0, 100, 100);
                XSync(display_, False);
                return *window;
            }
            if (waitpid(show.Pid(), nullptr, WNOHANG) != 0) Fail("the program ended before its window appeared");
        }
        Fail("no window appeared");
    }

    std::optional<std::vector<uint8_t>> Lines(Window window, unsigned top, unsigned count,
                                              unsigned width = kFrameWidth) {
        return testing_support::WindowPixels(display_, window, 0, static_cast<int>(top), width, count);
    }

    // Polls until the lines from `top` hold `pixels`, `width` pixels a line.
    void WaitUntilShown(Window window, unsigned top, const std::vector<uint8_t>& pixels,
                        unsigned width = kFrameWidth) {
        WaitUntil(window, top, pixels, width, [&](const std::vector<uint8_t>& shown) { return shown == pixels; });
    }
    // Polls until the lines from `top` hold anything but `pixels`.
    void WaitUntilChanged(Window window, unsigned top, const std::vector<uint8_t>& pixels,
                          unsigned width = kFrameWidth) {
        WaitUntil(window, top, pixels, width, [&](const std::vector<uint8_t>& shown) { return shown != pixels; });
    }

    void Press(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

private:
    template <typename Done>
    void WaitUntil(Window window, unsigned top, const std::vector<uint8_t>& pixels, unsigned width, Done done) {
        const auto count = static_cast<unsigned>(pixels.size() / 3 / width);
        for (const auto deadline = Clock::now() + kPatience; Clock::now() < deadline;
             std::this_thread::sleep_for(200us)) {
            const std::optional<std::vector<uint8_t>> shown = Lines(window, top, count, width);
            if (shown && done(*shown)) return;
        }
        Fail("the window's pixels did not change as they should");
    }

    std::optional<Window> Find() {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name) {
                // "slideshow", or the viewer's "NAME (1/1) - slideshow-picture".
                if (std::strstr(name, "slideshow") != nullptr) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    Display* display_;
};

struct Latencies {
    std::vector<double> launchMs;
    std::vector<double> launchWithSoundMs;  // the default sound: this machine's audio device, or none
    std::vector<double> keyMs;
};

// The launch to picture 1 on the display.
double LaunchMs(XServer& display, const std::vector<uint8_t>& picture, const std::vector<std::string>& options) {
    const Show show(options, {});
    display.WaitUntilShown(display.WindowOf(show), 0, picture);
    return MillisecondsSince(show.Started());
}

// A run: the launch to picture 1 on the display with the default sound, and with
// the sound off, then a digit typed and rubbed out again and again at the prompt,
// each key until its pixels are on the display.
void Run(XServer& display, const std::vector<uint8_t>& picture, Latencies& latencies) {
    latencies.launchWithSoundMs.push_back(LaunchMs(display, picture, {}));
    const Show show({"--sound", "off"}, {});
    const Window window = display.WindowOf(show);
    display.WaitUntilShown(window, 0, picture);
    latencies.launchMs.push_back(MillisecondsSince(show.Started()));
    const std::optional<std::vector<uint8_t>> prompt = display.Lines(window, kEchoTop, kEchoLines);
    if (!prompt) Fail("cannot read the window");
    for (int i = 0; i < kKeysPerRun; ++i) {
        auto pressed = Clock::now();
        display.Press(XK_1);
        display.WaitUntilChanged(window, kEchoTop, *prompt);
        latencies.keyMs.push_back(MillisecondsSince(pressed));
        pressed = Clock::now();
        display.Press(XK_BackSpace);
        display.WaitUntilShown(window, kEchoTop, *prompt);
        latencies.keyMs.push_back(MillisecondsSince(pressed));
    }
}

// The share of a core the show takes while it waits 10 s at its first prompt.
double IdleCpuPercent(XServer& display, const std::vector<uint8_t>& picture, const std::vector<std::string>& options,
                      const std::vector<std::string>& environment) {
    const Show show(options, environment);
    display.WaitUntilShown(display.WindowOf(show), 0, picture);
    std::this_thread::sleep_for(1s);  // the start's own work done
    const double before = show.CpuSeconds();
    std::this_thread::sleep_for(10s);
    return (show.CpuSeconds() - before) * 100 / 10;
}

// The viewer in a window on `piece`: each launch to its first screen, `first`, on
// the display; then a row's scroll a frame of the display's rate (60 a second) for
// 10 s, each Down pressed once the row before it showed and its frame was due, and
// timed until the top row of cells, where every row of the piece looks different,
// has changed on the display.
struct ViewerLatencies {
    std::vector<double> launchMs;
    std::vector<double> frameMs;
};

ViewerLatencies MeasureViewer(XServer& display, const std::string& piece, const testing_support::PngImage& first,
                              int runs) {
    constexpr auto kFrame = std::chrono::microseconds(1'000'000 / 60);
    constexpr auto kScroll = 10s;
    constexpr unsigned kTopRow = 16;
    ViewerLatencies latencies;
    const std::vector<uint8_t> firstTop = first.Rows(0, kTopRow);
    for (int run = 0; run < runs; ++run) {
        const Launched viewer({PICTURE_TOOL_BINARY, "view", "--window", piece}, {});
        const Window window = display.WindowOf(viewer);
        display.WaitUntilShown(window, 0, firstTop, first.width);
        latencies.launchMs.push_back(MillisecondsSince(viewer.Started()));
        // The whole of it, untimed: the first screen, not only its top row.
        display.WaitUntilShown(window, 0, first.Rows(0, first.height), first.width);
        if (run > 0) continue;
        std::vector<uint8_t> top = firstTop;
        const auto end = Clock::now() + kScroll;
        for (auto due = Clock::now(); due < end; due += kFrame) {
            std::this_thread::sleep_until(due);
            const auto pressed = Clock::now();
            display.Press(XK_Down);
            display.WaitUntilChanged(window, 0, top, first.width);
            latencies.frameMs.push_back(MillisecondsSince(pressed));
            top = *display.Lines(window, 0, kTopRow, first.width);
            // A frame that came late puts the next one off, as a display would.
            due = std::max(due, Clock::now() - kFrame);
        }
    }
    return latencies;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    if (runs < 1 || (argc != 2 && argc != 4 && argc != 1)) {
        std::fprintf(stderr, "usage: window_bench [RUNS [PIECE FIRST_SCREEN.png]]\n");
        return 2;
    }
    const std::optional<testing_support::PngImage> demo1 = testing_support::PngImage::Read(PICTURES_DIR "/demo1.png");
    if (!demo1 || demo1->width != kFrameWidth) Fail("cannot read " PICTURES_DIR "/demo1.png");
    const std::vector<uint8_t> picture = demo1->Rows(0, kPictureLines);

    XServer display;
    Latencies latencies;
    for (int i = 0; i < runs; ++i) Run(display, picture, latencies);
    std::printf("window, medians of %d runs                        ms      min      max\n", runs);
    const auto line = [](const char* what, const std::vector<double>& values) {
        std::printf("%-44s %8.1f %8.1f %8.1f\n", what, Median(values), *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()));
    };
    line("launch to picture 1 presented, --sound off", latencies.launchMs);
    line("launch to picture 1 presented, default sound", latencies.launchWithSoundMs);
    line("key to its changed pixels presented", latencies.keyMs);

    std::printf("CPU while waiting 10 s at the prompt             %% of a core\n");
    std::printf("%-44s %8.2f\n", "--sound off", IdleCpuPercent(display, picture, {"--sound", "off"}, {}));
    std::printf("%-44s %8.2f\n", "audio device open (SDL's dummy driver)",
                IdleCpuPercent(display, picture, {}, {"SDL_AUDIODRIVER=dummy"}));
    std::printf("%-44s %8.2f\n", "audio device open (SDL's disk driver)",
                IdleCpuPercent(display, picture, {}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"}));
    if (argc != 4) return 0;

    const std::optional<testing_support::PngImage> first = testing_support::PngImage::Read(argv[3]);
    if (!first) Fail(std::string("cannot read ") + argv[3]);
    const ViewerLatencies viewer = MeasureViewer(display, argv[2], *first, runs);
    std::printf("the viewer's window on %s, %ux%u, medians of %d runs      ms      min      max\n", argv[2],
                first->width, first->height, runs);
    line("launch to the first screen presented", viewer.launchMs);
    const auto over = std::count_if(viewer.frameMs.begin(), viewer.frameMs.end(), [](double ms) { return ms > 16; });
    std::printf("a row's scroll a frame at 60 a second for 10 s: %zu frames, %td over 16 ms\n", viewer.frameMs.size(),
                over);
    line("a row's key to its pixels presented", viewer.frameMs);
    return 0;
}
