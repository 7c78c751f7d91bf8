#include "frontend/window/screen_window.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/png_encoder.h"
#include "frontend/window/private/sdl_key_codes.h"
#include "frontend/window/private/window_size.h"
#include "frontend/window/private/x_errors.h"
#include "frontend/window/private/x_window_manager.h"
#include "session/ending.h"
#include "session/ending_signals.h"
#include "session/output_file.h"

namespace window {
namespace {

using platform::KeyStroke;

// The signal that tells the watching thread to stop; any real one that comes while
// the run ends changes nothing.
constexpr int kStopSignal = SIGHUP;

// The rows a notch of the mouse wheel scrolls, as pagers and browsers scroll.
constexpr int kRowsPerWheelNotch = 3;

[[noreturn]] void SdlFailure(const sdl::SdlLibrary& sdl, const std::string& what) {
    throw std::runtime_error(what + ": " + sdl.SDL_GetError());
}

// The displays that the environment names, as "DISPLAY=:0", and the SDL video
// drivers that show on them, in SDL's own order of preference. SDL would otherwise
// try every driver it has, drawing into memory where nobody would see the show or
// could type at it when no display answers, and letting the libraries of those that
// fail write to standard error.
struct NamedDisplays {
    std::vector<std::string> names;
    std::string drivers;  // comma-separated
};

NamedDisplays DisplaysOfTheEnvironment() {
    NamedDisplays named;
    for (const auto& [variable, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        named.names.push_back(std::string(variable) + "=" + value);
        named.drivers += (named.drivers.empty() ? "" : ",") + std::string(driver);
    }
    return named;
}

// How FitFrame fits a frame of `cellWidth`-dot cells whose pixels are of `shape`.
struct FrameFit {
    display::FrameShape shape;
    display::PixelAspect aspect;
};

FrameFit FitOf(PixelShape shape, int cellWidth) {
    switch (shape) {
        case PixelShape::Monitor: return {display::FrameShape::Monitor, display::MonitorPixelAspect(cellWidth)};
        case PixelShape::Square: return {display::FrameShape::Monitor, {}};
        case PixelShape::SquareWholeScale: break;
    }
    return {display::FrameShape::SquarePixels, {}};
}

// What the panels leave of the display that `window` is on (the first one before
// it opens), when SDL knows it.
std::optional<SDL_Rect> UsableBounds(const sdl::SdlLibrary& sdl, SDL_Window* window) {
    SDL_Rect bounds{};
    const int display = window ? sdl.SDL_GetWindowDisplayIndex(window) : 0;
    if (sdl.SDL_GetDisplayUsableBounds(std::max(display, 0), &bounds) != 0) return std::nullopt;
    return bounds;
}

std::optional<WindowSize> SizeOf(const std::optional<SDL_Rect>& bounds) {
    if (!bounds) return std::nullopt;
    return WindowSize{bounds->w, bounds->h};
}

// The place along an axis from which a window of `size` stays inside the usable
// area from `first` of `room`, as far as it can: where it is if it fits there.
int PlaceWithin(int at, int size, int first, int room) { return std::max(first, std::min(at, first + room - size)); }

// The pixels of a canvas surface: 32-bit words, rows without padding.
std::span<uint32_t> CanvasPixels(SDL_Surface* canvas) {
    return {static_cast<uint32_t*>(canvas->pixels), static_cast<std::size_t>(canvas->w) * canvas->h};
}

// "slideshow-20261222-101500.png", or with "-2", "-3"... when that is taken.
std::string ScreenshotName(std::time_t now, int attempt) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return "slideshow-" + std::string(stamp) + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".png";
}

}  // namespace

SignalWatch::SignalWatch() : eventType_(sdl_.SDL_RegisterEvents(1)) {
    sigemptyset(&watched_);
    sigaddset(&watched_, SIGINT);
    for (const int number : session::EndingSignals()) sigaddset(&watched_, number);
    pthread_sigmask(SIG_BLOCK, &watched_, &previousMask_);
    thread_ = std::thread([this] {
        for (;;) {
            int number = 0;
            if (sigwait(&watched_, &number) != 0) continue;
            if (stopping_) return;
            SDL_Event event{};
            event.type = eventType_;
            event.user.code = number;
            sdl_.SDL_PushEvent(&event);
        }
    });
}

SignalWatch::~SignalWatch() {
    stopping_ = true;
    pthread_kill(thread_.native_handle(), kStopSignal);
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool SignalWatch::Take(SDL_Event& event) const {
    return sdl_.SDL_PeepEvents(&event, 1, SDL_GETEVENT, eventType_, eventType_) == 1;
}

std::optional<int> SignalWatch::SignalOf(const SDL_Event& event) const {
    if (event.type != eventType_) return std::nullopt;
    return event.user.code;
}

ScreenWindow::ScreenWindow(ScreenWindowOptions options) : options_(std::move(options)) {
    // The signals are the watch's; SDL would make SIGINT and SIGTERM a quit.
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's pixels go to the display as they are, blocks at a time; a 3D
    // renderer behind them would redraw the whole window for every block.
    sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    CatchTheDisplayGoing();
    // Before SDL opens its displays: SDL puts back the error handler it found when
    // it closes them, and a wake-up of the window's wait that crossed the window's
    // going may only be answered then.
    ForgiveWakeupsToClosedWindows();
    // A driver asked for by name (SDL_VIDEODRIVER), as tests may, is SDL's to try.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || *asked == '\0') {
        const NamedDisplays displays = DisplaysOfTheEnvironment();
        if (displays.names.empty()) {
            throw std::runtime_error(
                "cannot open a window: no display is named (DISPLAY and WAYLAND_DISPLAY are not set)");
        }
        sdl_.SDL_SetHint(SDL_HINT_VIDEODRIVER, displays.drivers.c_str());
        if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::string tried = displays.names.front();
            if (displays.names.size() > 1) tried += " and " + displays.names.back();
            throw std::runtime_error("cannot open a window: " + tried +
                                     (displays.names.size() > 1 ? " do not answer" : " does not answer"));
        }
    } else if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SdlFailure(sdl_, std::string("cannot open a window with SDL_VIDEODRIVER=") + asked);
    }
    // The window opens in the middle of the first display, and never larger than
    // what of it the panels leave, where the prompt would be out of sight.
    const FrameFit fit = FitOf(options_.legacyAspect ? PixelShape::Monitor : options_.shape, options_.cellWidth);
    const FirstSize first =
        FirstWindowSize(fit.shape, options_.frame, fit.aspect, options_.scale, SizeOf(UsableBounds(sdl_, nullptr)));
    if (!first.note.empty()) std::cerr << options_.program << ": " << first.note << '\n';
    window_ = sdl_.SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    first.size.width, first.size.height, SDL_WINDOW_RESIZABLE);
    if (!window_) SdlFailure(sdl_, "cannot open a window");
    OutliveTheDisplayOf(window_);
    // Pixels at a whole scale are shown at scale 1 at the least.
    const bool wholeScale = options_.shape == PixelShape::SquareWholeScale;
    if (wholeScale && first.size.width >= options_.frame.width && first.size.height >= options_.frame.height) {
        sdl_.SDL_SetWindowMinimumSize(window_, options_.frame.width, options_.frame.height);
    }
    sdl_.SDL_StartTextInput();
}

ScreenWindow::~ScreenWindow() {
    // SDL would take its leave of a display that is no more, and the X library exit
    // on it; the process is ending anyway.
    if (DisplayWentAway()) return;
    sdl_.SDL_StopTextInput();
    if (canvas_) sdl_.SDL_FreeSurface(canvas_);
    if (window_) sdl_.SDL_DestroyWindow(window_);
    sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ScreenWindow::CheckDisplay() const {
    if (DisplayWentAway()) throw session::Ending::WindowClosed();
}

bool ScreenWindow::DisplayGone() { return DisplayWentAway(); }

void ScreenWindow::SetTitle(const std::string& title) { sdl_.SDL_SetWindowTitle(window_, title.c_str()); }

void ScreenWindow::Show(const display::ShownScreen& screen, display::BlinkPhase phase) {
    const std::optional<display::PixelRect> changed = frame_.Show(screen, phase);
    if (!changed || Refit()) return;
    PutOnDisplay(scaler_->Draw(frame_.Pixels(), *changed, CanvasPixels(canvas_), canvas_->w));
}

ScreenWindow::Fit ScreenWindow::FitNow() const {
    const std::optional<display::ShownScreen>& screen = frame_.Screen();
    // A screen that asks for the legacy monitor's pixels has them.
    const PixelShape shape = screen && screen->legacyAspect ? PixelShape::Monitor : options_.shape;
    const FrameFit fit = FitOf(shape, screen ? screen->cellWidth : display::kCellWidth);
    return {fit.shape, display::WholeFrame(frame_.Pixels()), fit.aspect};
}

bool ScreenWindow::Refit() {
    const Fit now = FitNow();
    if (fitted_ == now) return false;
    const bool fullScreen = windowedPlace_ || (sdl_.SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (fitted_ && !fullScreen) {
        WindowSize size;
        sdl_.SDL_GetWindowSize(window_, &size.width, &size.height);
        const std::optional<SDL_Rect> usable = UsableBounds(sdl_, window_);
        const WindowSize followed = FollowedWindowSize(size, ShapedSize(fitted_->shape, fitted_->frame, fitted_->aspect),
                                                       ShapedSize(now.shape, now.frame, now.aspect), SizeOf(usable));
        if (followed != size) {
            sdl_.SDL_SetWindowSize(window_, followed.width, followed.height);
            // A window grown past the display's edge comes back onto it.
            int x = 0;
            int y = 0;
            sdl_.SDL_GetWindowPosition(window_, &x, &y);
            const int inX = usable ? PlaceWithin(x, followed.width, usable->x, usable->w) : x;
            const int inY = usable ? PlaceWithin(y, followed.height, usable->y, usable->h) : y;
            if (inX != x || inY != y) sdl_.SDL_SetWindowPosition(window_, inX, inY);
        }
    }
    PutWholeFrame();
    return true;
}

void ScreenWindow::PutWholeFrame() {
    int width = 0;
    int height = 0;
    sdl_.SDL_GetWindowSize(window_, &width, &height);
    if (!canvas_ || canvas_->w != width || canvas_->h != height) {
        if (canvas_) sdl_.SDL_FreeSurface(canvas_);
        canvas_ = sdl_.SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        // CanvasPixels takes the rows to follow each other without padding.
        if (!canvas_ || canvas_->pitch != canvas_->w * 4) SdlFailure(sdl_, "cannot draw in the window");
    }
    sdl_.SDL_FillRect(canvas_, nullptr, 0);
    fitted_ = FitNow();
    scaler_.emplace(fitted_->frame, display::FitFrame(fitted_->shape, fitted_->frame, fitted_->aspect, width, height));
    scaler_->Draw(frame_.Pixels(), fitted_->frame, CanvasPixels(canvas_), canvas_->w);
    PutOnDisplay({0, 0, width, height});
}

void ScreenWindow::PutOnDisplay(display::PixelRect block) {
    SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
    if (!surface || block.width <= 0 || block.height <= 0) return;
    SDL_Rect rect{block.x, block.y, block.width, block.height};
    sdl_.SDL_BlitSurface(canvas_, &rect, surface, &rect);
    sdl_.SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

void ScreenWindow::Wait(std::optional<SteadyClock::time_point> until, WindowEvents& events) {
    int timeoutMs = -1;  // none: until an event comes
    if (until) {
        const auto left = *until - SteadyClock::now();
        // Rounded up, so that the wait never ends before the time it waits for.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(left, SteadyClock::duration::zero()));
        timeoutMs = static_cast<int>(std::min<int64_t>(ms.count(), INT32_MAX));
    }
    SDL_Event event;
    if (sdl_.SDL_WaitEventTimeout(&event, timeoutMs)) {
        Handle(event, events);
        while (sdl_.SDL_PollEvent(&event)) Handle(event, events);
    }
    CheckDisplay();
}

void ScreenWindow::TakeSignals(WindowEvents& events) {
    SDL_Event event;
    while (signals_.Take(event)) Handle(event, events);
}

void ScreenWindow::StayUntilDismissed() {
    SDL_Event event;
    while (!DisplayWentAway() && sdl_.SDL_WaitEvent(&event)) {
        // A modifier alone, as in Alt+Tab to another window, is no key pressed here.
        const bool keyPressed = event.type == SDL_KEYDOWN && (event.key.keysym.scancode < SDL_SCANCODE_LCTRL ||
                                                              event.key.keysym.scancode > SDL_SCANCODE_RGUI);
        if (signals_.SignalOf(event) || event.type == SDL_QUIT || keyPressed) return;
        if (event.type != SDL_WINDOWEVENT) continue;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) PutWholeFrame();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED && canvas_) PutOnDisplay({0, 0, canvas_->w, canvas_->h});
    }
}

void ScreenWindow::Handle(const SDL_Event& event, WindowEvents& events) {
    if (const std::optional<int> number = signals_.SignalOf(event)) {
        events.Signalled(*number);
        return;
    }
    switch (event.type) {
        case SDL_QUIT: throw session::Ending::WindowClosed();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw session::Ending::WindowClosed();
            // A window of a new size is scaled afresh; one shown again is sent again.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && frame_.Screen()) PutWholeFrame();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED && canvas_) PutOnDisplay({0, 0, canvas_->w, canvas_->h});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: HandleKey(event.key, events); break;
        case SDL_TEXTINPUT:
            for (const KeyStroke key :
                 keys_.Text(event.text.text, ModifiersOf(static_cast<Uint16>(sdl_.SDL_GetModState())))) {
                events.Typed(key);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // SDL's y is away from the person, up the page, unless the system flips it.
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y;
            if (notches != 0) events.Wheeled(notches * kRowsPerWheelNotch);
            break;
        }
        default: break;
    }
}

void ScreenWindow::HandleKey(const SDL_KeyboardEvent& key, WindowEvents& events) {
    const keys::KeyEvent event = KeyEventOf(key);
    const bool down = event.transition == keys::KeyTransition::Down;
    // The window's own keys, which the PC's BIOS does not know.
    if (down && (event.code == "Enter" || event.code == "NumpadEnter") && event.modifiers.alt &&
        !event.modifiers.ctrl) {
        if (!key.repeat) ToggleFullScreen();
        return;
    }
    if (event.code == "F12") {
        if (down && !key.repeat) SaveScreenshot();
        return;
    }
    if (const std::optional<KeyStroke> pc = keys_.Key(event)) events.Typed(*pc);
}

void ScreenWindow::ToggleFullScreen() {
    if (windowedPlace_) {
        const SDL_Rect& place = *windowedPlace_;
        sdl_.SDL_SetWindowBordered(window_, SDL_TRUE);
        sdl_.SDL_SetWindowSize(window_, place.w, place.h);
        sdl_.SDL_SetWindowPosition(window_, place.x, place.y);
        windowedPlace_.reset();
        return;
    }
    // A window manager makes a window full screen when asked to; without one, on a
    // bare X server, nobody would, and the window itself takes the whole display.
    if (std::string_view(sdl_.SDL_GetCurrentVideoDriver()) != "x11" || XWindowManagerRuns()) {
        const bool full = (sdl_.SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        sdl_.SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect display{};
    if (sdl_.SDL_GetDisplayBounds(sdl_.SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
    SDL_Rect place{};
    sdl_.SDL_GetWindowPosition(window_, &place.x, &place.y);
    sdl_.SDL_GetWindowSize(window_, &place.w, &place.h);
    windowedPlace_ = place;
    sdl_.SDL_SetWindowBordered(window_, SDL_FALSE);
    sdl_.SDL_SetWindowPosition(window_, display.x, display.y);
    sdl_.SDL_SetWindowSize(window_, display.w, display.h);
}

void ScreenWindow::SaveScreenshot() const {
    const std::time_t now = std::time(nullptr);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = ScreenshotName(now, attempt);
        // Never over a file that is there already; a write that fails leaves no cut
        // image behind.
        session::OutputFile file = session::OutputFile::Open(name, session::OutputFile::Existing::Keep);
        const bool encoded = display::WritePng(file.Stream(), frame_.Pixels());
        if (!file.Failure() && encoded && file.Commit()) {
            std::cerr << options_.program << ": screenshot saved to " << name << '\n';
            return;
        }
        if (file.NameTaken()) continue;
        std::cerr << options_.program << ": cannot write " << name << ": " << file.Failure().value_or("it cannot be encoded")
                  << '\n';
        return;
    }
    std::cerr << options_.program << ": cannot write a screenshot: too many this second\n";
}

}  // namespace window
