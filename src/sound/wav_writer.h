#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/speaker.h"
#include "sound/speaker_synthesizer.h"

namespace sound {

inline constexpr uint32_t kWavSampleRate = kSpeakerSampleRate;

// What the speaker plays, recorded as a mono 16-bit PCM WAV file while the machine
// runs: the samples that SpeakerSynthesizer makes of the sounds, from power-on to the
// end of the last one. Each sound is made into samples as soon as it has ended, as far
// as no later sound can reach them, and they go straight to the file, so that a run
// of any length takes the same memory and no room elsewhere. The samples are those
// that one pass over all the sounds at the end would make.
//
// A regular file gets its header's sizes at the end, written over the start, and its
// silences as holes. Anything else (a pipe, a terminal, /dev/null) cannot be written
// over: its header says that the size is not known, the value that readers of a stream
// take to read up to its end, and its silences are zeros written.
class SpeakerRecording {
public:
    // Records into `fd`, open for writing at the place where the file is to start;
    // the recording writes there but does not close it.
    explicit SpeakerRecording(int fd, uint32_t sampleRate = kWavSampleRate);

    // A sound that ended. Sounds come in order and do not overlap, as the speaker's
    // timeline ends them.
    void Add(const platform::Sound& sound);

    // Ends the file, once, after the last sound: its last samples, and in a regular
    // file the header's sizes. False when a write failed (Failure).
    [[nodiscard]] bool Finish();
    // Why the file could not be written, once a write failed.
    [[nodiscard]] std::optional<std::string> Failure() const;

private:
    // Makes the samples up to `sample` (not included) and writes them.
    void MakeSamples(uint64_t sample);
    // The first sample not made yet that a sound may reach, if any does.
    [[nodiscard]] uint64_t FirstReached() const;
    // Writes all of `count` bytes where the file stands, unless a write failed before.
    void Put(const char* bytes, std::size_t count);

    SpeakerSynthesizer synthesizer_;
    int fd_;
    // Where the file starts, when it can be written over: a regular file's.
    std::optional<off_t> start_;
    int error_ = 0;  // the error of the write that failed, once one did
    uint64_t made_ = 0;     // samples made
    uint64_t lastEnd_ = 0;  // the end of the last sound, in timer input cycles
    // The sounds that may reach a sample not made yet.
    std::vector<platform::Sound> reaching_;
    std::vector<int16_t> chunk_;
    std::vector<char> bytes_;
};

}  // namespace sound
