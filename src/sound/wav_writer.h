#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/speaker.h"
#include "sound/speaker_synthesizer.h"

namespace sound {

inline constexpr uint32_t kWavSampleRate = kSpeakerSampleRate;

// What the speaker plays, recorded for a mono 16-bit PCM WAV file while the machine
// runs: the samples that SpeakerSynthesizer makes of the sounds, from power-on to the
// end of the last one. Each sound is made into samples as soon as it has ended, as far
// as no later sound can reach them, and the samples wait in a temporary file until
// the file is written, so that a run of any length takes the same memory. The samples
// are those that one pass over all the sounds at the end would make.
class SpeakerRecording {
public:
    explicit SpeakerRecording(uint32_t sampleRate = kWavSampleRate);

    // A sound that ended. Sounds come in order and do not overlap, as the speaker's
    // timeline ends them.
    void Add(const platform::Sound& sound);

    // Writes the WAV stream, once, after the last sound, a chunk at a time. Returns
    // false when the stream failed, or the temporary file did (Failure).
    [[nodiscard]] bool Write(std::ostream& out);
    // Why the temporary file of the samples failed, once it has.
    [[nodiscard]] std::optional<std::string> Failure() const;

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    // Makes the samples up to `sample` (not included) and keeps them.
    void MakeSamples(uint64_t sample);
    // The first sample not made yet that a sound may reach, if any does.
    [[nodiscard]] uint64_t FirstReached() const;

    SpeakerSynthesizer synthesizer_;
    std::unique_ptr<std::FILE, CloseFile> samples_;
    int error_ = 0;  // the temporary file's error, once it failed
    uint64_t made_ = 0;     // samples made
    uint64_t lastEnd_ = 0;  // the end of the last sound, in timer input cycles
    // The sounds that may reach a sample not made yet.
    std::vector<platform::Sound> reaching_;
    std::vector<int16_t> chunk_;
    std::vector<char> bytes_;
};

}  // namespace sound
