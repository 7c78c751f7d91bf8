#include "frontend/terminal/terminal_host.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace terminal {

using SteadyClock = std::chrono::steady_clock;

TerminalSize NeededSize(const display::ShownScreen& frame) {
    return {static_cast<uint16_t>(std::min<int>(frame.Columns(), UINT16_MAX)),
            static_cast<uint16_t>(std::min<int>(frame.Rows(), UINT16_MAX))};
}

bool Fits(TerminalSize needed, TerminalSize has) { return has.columns >= needed.columns && has.rows >= needed.rows; }

// The rows of the screen that a terminal of `has` shows with a notice below them;
// none when it has room for the notice alone.
int RowsShownWithANotice(TerminalSize needed, TerminalSize has) {
    return has.rows < 2 ? 0 : std::min<int>(has.rows - 1, needed.rows);
}

std::string SizeNotice(TerminalSize needed, TerminalSize has) {
    const std::string size = std::to_string(needed.columns) + "x" + std::to_string(needed.rows);
    const std::string hasSize = std::to_string(has.columns) + "x" + std::to_string(has.rows);
    if (const int rows = RowsShownWithANotice(needed, has); rows > 0) {
        const int columns = std::min<int>(has.columns, needed.columns);
        std::string part = std::to_string(columns) + "x" + std::to_string(rows) + " of its " + size;
        std::string showsAll = size + " shows it all";
        if (columns == needed.columns || rows == needed.rows) {
            part = columns == needed.columns
                       ? std::to_string(rows) + " of its " + std::to_string(needed.rows) + " rows"
                       : std::to_string(columns) + " of its " + std::to_string(needed.columns) + " columns";
            showsAll = size + " shows them all";
        }
        return ansi::FitWording({"The show goes on in " + part + ", around the cursor; " + showsAll,
                           "The show goes on in " + part + "; " + showsAll, "The show goes on in " + part, part},
                          has.columns);
    }
    return ansi::FitWording({"The show goes on out of view: it needs " + size + ", this is " + hasSize + "; Ctrl-C stops it",
                       "The show goes on out of view; it needs " + size + "; Ctrl-C stops it",
                       "The show goes on; it needs " + size, "Needs " + size},
                      has.columns);
}

ansi::Viewport ChooseViewport(TerminalSize has, const display::ShownScreen& frame, const ansi::Viewport& before,
                        const std::string& notice) {
    const TerminalSize needed = NeededSize(frame);
    if (Fits(needed, has) && notice.empty()) return {0, needed.rows, 0, needed.columns, {}};
    ansi::Viewport view{0, 0, 0, 0, notice.empty() ? SizeNotice(needed, has) : notice};
    view.rows = RowsShownWithANotice(needed, has);
    if (view.rows == 0) return view;
    view.columns = std::min<int>(has.columns, needed.columns);
    const int cursorRow = std::min<int>(frame.cursor.row, needed.rows - 1);
    const int cursorColumn = std::min<int>(frame.cursor.column, needed.columns - 1);
    view.firstRow = std::clamp(std::clamp(before.firstRow, cursorRow - view.rows + 1, cursorRow), 0,
                               needed.rows - view.rows);
    // Rows of text start at the left, so the columns do too as far as they hold the cursor.
    view.firstColumn = std::clamp(cursorColumn - view.columns + 1, 0, needed.columns - view.columns);
    return view;
}

bool BellLimiter::Ring(std::chrono::steady_clock::time_point now) {
    if (lastRung_ && now - *lastRung_ < kInterval) return false;
    lastRung_ = now;
    return true;
}

bool ToneWatch::Started(const platform::SpeakerTimeline& speaker) {
    const uint64_t sounds = speaker.EndedCount() + (speaker.Playing() ? 1 : 0);
    const bool started = sounds > seen_;
    seen_ = sounds;
    return started;
}

// What the terminal hands on, acted on for the machine.
class TerminalHost::MachineEvents final : public TerminalEvents {
public:
    MachineEvents(TerminalHost& host, platform::Machine& machine) : host_(host), machine_(machine) {}

    void Typed(platform::KeyStroke key) override { host_.person_.Type(machine_, key); }
    void Interrupted(int signal) override { host_.person_.Break(machine_, signal); }
    void Redraw() override { host_.Redraw(machine_); }
    // The speaker's output failed.
    void Woken() override {
        if (host_.NoteSpeakerFailure()) host_.Redraw(machine_);
    }

private:
    TerminalHost& host_;
    platform::Machine& machine_;
};

TerminalHost::TerminalHost(platform::RealClock& clock, TerminalOptions options, int inputFd, int outputFd)
    : clock_(clock),
      mute_(options.mute),
      speaker_(options.speaker),
      terminal_(TakingOptions{options.capabilities, std::move(options.glyphs), std::move(options.notices)}, inputFd,
                outputFd) {
    // Woken by a byte that is no signal, since the host may sleep until a key.
    if (speaker_) speaker_->WhenFailed([] { TakenTerminal::Wake(); });
    // The program's screen starts blank, as setting the video mode clears it; what
    // the terminal showed scrolls into its scrollback instead of being wiped.
    terminal_.Write(std::string(terminal_.Size().rows, '\n'));
}

TerminalHost::~TerminalHost() {
    terminal_.GiveBack();
    terminal_.WriteNoticesAfterwards(AudioFailureAfterwards());
}

std::string TerminalHost::Draw(const display::ShownScreen& frame) {
    viewport_ = ChooseViewport(terminal_.Size(), frame, viewport_, terminal_.NoticeShown());
    return terminal_.Renderer().Render(frame, viewport_);
}

std::string TerminalHost::AudioFailureAfterwards() {
    if (!audioFailure_) return {};
    // Said of the bell only when a tone came after the device failed to ring it.
    std::string line = "slideshow: no audio device (" + *audioFailure_ + ")" +
                       (bellRangInstead_ ? "; a tone rang the bell instead" : "") + "\n";
    audioFailure_.reset();
    return line;
}

bool TerminalHost::NoteSpeakerFailure() {
    const std::optional<std::string> failure = speaker_ ? speaker_->Failure() : std::nullopt;
    if (!failure) return false;
    speaker_ = nullptr;
    audioFailure_ = failure;
    terminal_.AddNotice({{"No audio device (" + *failure + "); a tone rings the bell instead",
                          "No audio device; a tone rings the bell instead", "No audio device"},
                         {}});
    return true;
}

std::string TerminalHost::Frame(const platform::Machine& machine) {
    std::string out;
    (void)NoteSpeakerFailure();
    if (speaker_) {
        speaker_->Follow(machine.speaker);
    } else if (tones_.Started(machine.speaker) && !mute_ && bell_.Ring(SteadyClock::now())) {
        out += '\a';
        bellRangInstead_ = audioFailure_.has_value();
    }
    return out + Draw(display::ReadShownScreen(machine));
}

void TerminalHost::Present(const platform::Machine& machine) { terminal_.Write(Frame(machine)); }

void TerminalHost::Close(const platform::Machine& machine) {
    // The screen stays as the program left it, without the notice of the moment.
    terminal_.ClearNotices();
    terminal_.GiveBack(Frame(machine));
    terminal_.WriteNoticesAfterwards(AudioFailureAfterwards());
}

void TerminalHost::Redraw(const platform::Machine& machine) { terminal_.Write(Draw(display::ReadShownScreen(machine))); }

void TerminalHost::Wait(platform::Machine& machine, uint64_t deadline) {
    if (person_.PressHeld(machine)) return;
    // With nothing timed due, only input or a signal wakes the process.
    std::optional<SteadyClock::time_point> until = person_.WakeAt(clock_, machine, deadline, false);
    if (const std::optional<SteadyClock::time_point> terminal = terminal_.WakeAt()) {
        until = until ? std::min(*until, *terminal) : *terminal;
    }
    TakeWhatCame(machine, until);
    person_.Settle(machine);
}

void TerminalHost::Notice(platform::Machine& machine) {
    TakeWhatCame(machine, SteadyClock::now());
    person_.Settle(machine);
}

void TerminalHost::TakeWhatCame(platform::Machine& machine, std::optional<SteadyClock::time_point> until) {
    MachineEvents events(*this, machine);
    terminal_.Wait(events, until);
}

}  // namespace terminal
