#include "platform/speaker.h"

#include "platform/clock.h"

namespace platform {

double Sound::Hz() const { return static_cast<double>(kPitHz) / static_cast<double>(period); }

void SpeakerTimeline::Update(bool on, uint32_t period, uint32_t load, uint64_t now) {
    if (playing_ && (!on || playing_->load != load)) {
        playing_->end = now;
        sounds_.push_back(*playing_);
        playing_.reset();
    }
    if (on && !playing_) playing_ = Sound{period, load, now, now};
}

}  // namespace platform
