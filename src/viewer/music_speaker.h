#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "art/arrival.h"
#include "platform/pit.h"
#include "platform/speaker.h"

namespace viewer {

// A piece's music played on the emulated speaker as the show's tones are: each
// tone's divisor loaded into timer channel 2, and the gate opened while it sounds,
// so that the speaker's timeline (the report, the WAV, the window's and the page's
// sound) has it as it has the show's.
class MusicSpeaker {
public:
    // Plays `tones`, whose times count from `origin`, up to `now`: every start and
    // end due by then, each at its own moment. The tones are those of one arrival,
    // which may only grow or be cut short at or after the last `now`.
    void PlayTo(std::span<const art::Tone> tones, uint64_t origin, uint64_t now);
    // The next start or end of `tones` after those played.
    [[nodiscard]] std::optional<uint64_t> NextEvent(std::span<const art::Tone> tones, uint64_t origin) const;
    // Stops at `now` whatever sounds, and makes ready for the tones of another
    // arrival.
    void Stop(uint64_t now);

    [[nodiscard]] const platform::SpeakerTimeline& Timeline() const { return timeline_; }
    [[nodiscard]] platform::SpeakerTimeline& Timeline() { return timeline_; }

private:
    void Sound(const art::Tone& tone, uint64_t at);
    void Silence(uint64_t at);

    platform::Pit pit_;
    platform::SpeakerTimeline timeline_;
    std::size_t started_ = 0;  // the tones that have started
    bool sounding_ = false;    // whether the last of them still sounds
};

}  // namespace viewer
