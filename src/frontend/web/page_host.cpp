#include "frontend/web/private/page_host.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/machine.h"
#include "session/ending.h"
#include "session/report.h"

namespace web {
namespace {

// The most of the sound handed over at one look: a quarter of a second.
constexpr uint64_t kLongestStretch = sound::kSpeakerSampleRate / 4;

}  // namespace

bool PageKeys::Event(std::string_view code, bool down, std::string_view text, int modifiers) {
    const keys::KeyModifiers held{.shift = (modifiers & kShift) != 0,
                                  .ctrl = (modifiers & kCtrl) != 0,
                                  .alt = (modifiers & kAlt) != 0,
                                  .numLock = (modifiers & kNumLock) != 0};
    bool taken = false;
    if (const std::optional<platform::KeyStroke> key = mapper_.Key(
            {code, down ? keys::KeyTransition::Down : keys::KeyTransition::Up, held})) {
        taken_.push_back(*key);
        taken = true;
    }
    if (down && !text.empty()) {
        const std::vector<platform::KeyStroke> typed = mapper_.Text(text, held);
        taken_.insert(taken_.end(), typed.begin(), typed.end());
        taken = taken || !typed.empty();
    }
    return taken;
}

std::vector<platform::KeyStroke> PageKeys::Take() { return std::exchange(taken_, {}); }

void PageScreen::Show(const display::ShownScreen& screen, display::BlinkPhase phase) {
    if (std::vector<std::string> rows = session::ScreenText(screen); rows != text_) {
        text_ = std::move(rows);
        page_.ShowText(text_);
    }
    if (const std::optional<display::PixelRect> changed = frame_.Show(screen, phase))
        page_.ShowFrame(frame_.Pixels(), *changed);
}

void PageHost::Present(const platform::Machine& machine) {
    const display::ShownScreen screen = display::ReadShownScreen(machine);
    screen_.Show(screen, Blinks(screen) ? display::BlinkPhaseAt(machine.Now()) : display::kBlinkShown);
}

void PageHost::Wait(platform::Machine& machine, uint64_t deadline) {
    // The machine presents before its first wait only; a blink may have changed
    // half since.
    Present(machine);
    // A step of the wave rings over the sample before it and the one after, so the
    // last sample before now may still change with what the program does next.
    PlaySound(machine, std::max<uint64_t>(synthesizer_.SampleAt(machine.Now()), 1) - 1);
    if (script_ && script_->typist.PressWhenAwaited(machine)) return;
    if (person_.PressHeld(machine)) return;
    // While the ticks change nothing the page needs to see, only a key or a blink
    // wakes it. The page reckons in the machine's time, whatever clock it runs by.
    const uint64_t now = machine.Now();
    const std::optional<uint64_t> until = session::PersonInput::WakeCycle(machine, deadline,
                                                                          screen_.Shown() && Blinks(*screen_.Shown()));
    double milliseconds = std::numeric_limits<double>::infinity();
    if (until) milliseconds = *until > now ? platform::CyclesToMilliseconds(*until - now) : 0.0;
    if (const auto breakDue = person_.BreakDue()) {
        const std::chrono::duration<double, std::milli> left = *breakDue - session::PersonInput::SteadyClock::now();
        milliseconds = std::min(milliseconds, std::max(left.count(), 0.0));
    }
    if (!page_.WaitForKeys(milliseconds)) throw session::Ending::Abandoned();
    if (script_ && until) script_->clock.AdvanceTo(*until);
    for (const platform::KeyStroke key : page_.TakeKeys()) person_.Type(machine, key);
    person_.Settle(machine);
}

bool PageHost::Blinks(const display::ShownScreen& screen) const {
    return page_.ShowsBlink() && display::SomethingBlinks(screen);
}

void PageHost::Close(const platform::Machine& machine) {
    // Nothing happens after the end: the last step's ring is all there is to add.
    PlaySound(machine, synthesizer_.SampleAt(machine.Now()) + 1);
}

void PageHost::PlaySound(const platform::Machine& machine, uint64_t until) {
    // The stretch since the last look: played a little later than it happened, as
    // the page queues it, but with every sound as long as the program made it.
    if (until <= soundFrom_) return;
    // After a stall (a page in the background) only the last moments are worth
    // hearing, as the machine itself catches up on few of the ticks it missed.
    soundFrom_ = std::max(soundFrom_, until - std::min(until, kLongestStretch));
    // The sounds that reach into the stretch: a step of the wave rings on into the
    // sample after it, so a sound that ended just before still counts.
    const std::span<const platform::Sound> finished = machine.speaker.EndedSince(0);
    auto first = finished.end();
    while (first != finished.begin() && synthesizer_.SampleAt(std::prev(first)->end) + 1 >= soundFrom_) --first;
    sounding_.assign(first, finished.end());
    if (const std::optional<platform::Sound>& playing = machine.speaker.Current()) {
        sounding_.push_back(*playing);
        sounding_.back().end = std::numeric_limits<uint64_t>::max();
    }
    if (!sounding_.empty()) {
        samples_.resize(until - soundFrom_);
        synthesizer_.Render(sounding_, soundFrom_, samples_);
        page_.PlaySamples(samples_, soundFrom_, synthesizer_.SampleRate());
    }
    soundFrom_ = until;
}

}  // namespace web
