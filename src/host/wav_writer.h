#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "platform/speaker.h"

namespace host {

inline constexpr uint32_t kWavSampleRate = 44100;

// Writes what the speaker played as a mono 16-bit PCM WAV stream: timer channel 2's
// square wave while each sound lasted, silence between, from power-on to the end of
// the last sound. A sound too high for the sample rate to hold (above half of it, as
// the divisor 2 that a tone of 0 Hz sets) is written as the silence a person hears.
// Returns false when the stream failed.
[[nodiscard]] bool WriteSpeakerWav(std::ostream& out, std::span<const platform::Sound> sounds,
                                   uint32_t sampleRate = kWavSampleRate);

}  // namespace host
