#pragma once

#include <memory>
#include <optional>

#include "app/private/command_line.h"
#include "display/glyph_set.h"
#include "frontend/headless/headless_host.h"
#include "frontend/terminal/line_mode_host.h"
#include "frontend/terminal/terminal_host.h"
#include "frontend/window/window_host.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "session/ending.h"
#include "session/report.h"
#include "sound/speaker_audio.h"

namespace app {

// The front end the run shows on, with the clock it runs by. --window gets the
// window; a person at a terminal gets the terminal; scripts and pipes the headless
// front end, and so does a person at a terminal that cannot be drawn on.
class FrontEnd {
public:
    // Throws std::runtime_error when the window cannot be opened.
    explicit FrontEnd(const Options& options);
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    [[nodiscard]] platform::Clock& Clock() { return *clock_; }
    [[nodiscard]] platform::Host& Host() { return *host_; }
    // The terminal and the window show the show to a person; headless runs are scripts.
    [[nodiscard]] bool ForAPerson() const { return terminal_.has_value() || window_.has_value(); }

    // How a headless run writes the last screen to standard output
    // (headless::HeadlessHost::ScreenForStandardOutput). The terminal has it on its
    // screen already, a terminal that cannot be drawn on has had it line by line, and
    // the window writes nothing there unless asked.
    [[nodiscard]] std::optional<session::ScreenWriting> ScreenForStandardOutput() const;

    // Gives the terminal back, with the last screen left on it; leaves the last screen
    // in the window until the person is done with it, when the program ended by itself.
    void Close(const platform::Machine& machine, const session::Ending& ending);

private:
    // The audio device, when the speaker is to sound. It opens in the background, and
    // the front end tells what happens without it.
    void OpenAudio(Sound sound);

    platform::VirtualClock virtualClock_;
    platform::RealClock realClock_;
    std::optional<headless::HeadlessHost> headless_;
    std::optional<terminal::TerminalHost> terminal_;
    std::optional<terminal::LineModeHost> lineMode_;
    std::optional<window::WindowHost> window_;
    // Closed before the window goes: the audio's last events must find it there.
    std::unique_ptr<sound::SpeakerAudio> audio_;
    platform::Clock* clock_ = &virtualClock_;
    platform::Host* host_ = nullptr;
};

}  // namespace app
