#include "viewer/music_speaker.h"

namespace viewer {

void MusicSpeaker::Sound(const art::Tone& tone, uint64_t at) {
    const uint16_t divisor = platform::Pit::DivisorNearest(tone.hz);
    pit_.WriteControl(platform::Pit::kControlChannel2);
    pit_.WriteData(2, static_cast<uint8_t>(divisor), at);
    pit_.WriteData(2, static_cast<uint8_t>(divisor >> 8), at);
    // A divisor loaded while the gate is open ends one sound and starts the next.
    timeline_.Update(true, pit_.Period(2), pit_.Channel2Loads(), at);
    sounding_ = true;
}

void MusicSpeaker::Silence(uint64_t at) {
    if (!sounding_) return;
    timeline_.Update(false, pit_.Period(2), pit_.Channel2Loads(), at);
    sounding_ = false;
}

void MusicSpeaker::PlayTo(std::span<const art::Tone> tones, uint64_t origin, uint64_t now) {
    while (true) {
        const bool ends = sounding_ && origin + tones[started_ - 1].end <= now;
        const bool starts = started_ < tones.size() && origin + tones[started_].start <= now;
        if (!ends && !starts) return;
        // A tone that starts as the one before ends follows it without a gap.
        if (starts && (!sounding_ || tones[started_].start <= tones[started_ - 1].end)) {
            Sound(tones[started_], origin + tones[started_].start);
            ++started_;
        } else {
            Silence(origin + tones[started_ - 1].end);
        }
    }
}

std::optional<uint64_t> MusicSpeaker::NextEvent(std::span<const art::Tone> tones, uint64_t origin) const {
    if (sounding_) return origin + tones[started_ - 1].end;
    if (started_ < tones.size()) return origin + tones[started_].start;
    return std::nullopt;
}

void MusicSpeaker::Stop(uint64_t now) {
    Silence(now);
    started_ = 0;
}

}  // namespace viewer
