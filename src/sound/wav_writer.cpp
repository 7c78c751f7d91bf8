#include "sound/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <span>

namespace sound {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kBytesPerSample = kBitsPerSample / 8;
// The header's fields after the RIFF size: "WAVE", the 24-byte format chunk and
// the data chunk's own 8 bytes.
constexpr uint32_t kHeaderBytesAfterRiffSize = 4 + 24 + 8;
// The sizes in the header are 32 bits wide; a longer run is cut there.
constexpr uint64_t kMaximumSamples = (std::numeric_limits<uint32_t>::max() - kHeaderBytesAfterRiffSize) /
                                     kBytesPerSample;

constexpr std::size_t kChunkSamples = 4096;

// The error of the C library's call that just failed; some fail without one.
int LastError() { return errno != 0 ? errno : EIO; }

void Put16(std::ostream& out, uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, sizeof bytes);
}

void Put32(std::ostream& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

void PutHeader(std::ostream& out, uint32_t sampleRate, uint32_t dataBytes) {
    out.write("RIFF", 4);
    Put32(out, kHeaderBytesAfterRiffSize + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put32(out, 16);  // the format chunk's size
    Put16(out, kPcmFormat);
    Put16(out, kChannels);
    Put32(out, sampleRate);
    Put32(out, sampleRate * kChannels * kBytesPerSample);
    Put16(out, kChannels * kBytesPerSample);
    Put16(out, kBitsPerSample);
    out.write("data", 4);
    Put32(out, dataBytes);
}

}  // namespace

SpeakerRecording::SpeakerRecording(uint32_t sampleRate)
    : synthesizer_(sampleRate),
      samples_(std::tmpfile()),
      error_(samples_ == nullptr ? LastError() : 0),
      chunk_(kChunkSamples),
      bytes_(kChunkSamples * kBytesPerSample) {}

void SpeakerRecording::Add(const platform::Sound& sound) {
    lastEnd_ = std::max(lastEnd_, sound.end);
    // A sound without length has no samples; one after the last sample the file
    // holds has none in it.
    if (sound.end <= sound.start || error_ != 0 || made_ == kMaximumSamples) return;
    reaching_.push_back(sound);
    // No later sound starts before this one ends, and a step of the wave reaches the
    // sample on either side of it: the samples up to two before the end are final.
    const uint64_t endSample = synthesizer_.SampleAt(sound.end);
    MakeSamples(endSample > 2 ? endSample - 2 : 0);
}

uint64_t SpeakerRecording::FirstReached() const {
    for (const platform::Sound& sound : reaching_) {
        if (synthesizer_.SampleAt(sound.end) + 1 < made_) continue;
        const uint64_t startSample = synthesizer_.SampleAt(sound.start);
        return std::max(made_, startSample > 2 ? startSample - 2 : 0);
    }
    return std::numeric_limits<uint64_t>::max();
}

void SpeakerRecording::MakeSamples(uint64_t sample) {
    sample = std::min(sample, kMaximumSamples);
    while (made_ < sample && error_ == 0) {
        // Samples that no sound reaches are silence: a hole in the file, which reads
        // as zeros, ended by one zero written, so that an hour's wait at a prompt
        // takes no time to record.
        if (const uint64_t silentTo = std::min(FirstReached(), sample); silentTo > made_ + 1) {
            const int16_t zero = 0;
            if (fseeko(samples_.get(), static_cast<off_t>((silentTo - 1) * kBytesPerSample), SEEK_SET) != 0 ||
                std::fwrite(&zero, kBytesPerSample, 1, samples_.get()) != 1) {
                error_ = LastError();
            }
            made_ = silentTo;
            continue;
        }
        const auto count = static_cast<std::size_t>(std::min<uint64_t>(kChunkSamples, sample - made_));
        synthesizer_.Render(reaching_, made_, std::span(chunk_).first(count));
        for (std::size_t n = 0; n < count; ++n) {
            const auto bits = static_cast<uint16_t>(chunk_[n]);
            bytes_[2 * n] = static_cast<char>(bits & 0xFF);
            bytes_[2 * n + 1] = static_cast<char>(bits >> 8);
        }
        if (std::fwrite(bytes_.data(), kBytesPerSample, count, samples_.get()) != count) error_ = LastError();
        made_ += count;
    }
    // A sound over more than a sample before the next sample to make reaches none.
    const auto over = [&](const platform::Sound& sound) { return synthesizer_.SampleAt(sound.end) + 1 < made_; };
    reaching_.erase(reaching_.begin(), std::find_if_not(reaching_.begin(), reaching_.end(), over));
}

bool SpeakerRecording::Write(std::ostream& out) {
    // Every sample that starts before the last sound ends.
    MakeSamples(synthesizer_.SampleAt(lastEnd_));
    if (error_ != 0) return false;
    if (std::fflush(samples_.get()) != 0 || std::fseek(samples_.get(), 0, SEEK_SET) != 0) {
        error_ = LastError();
        return false;
    }
    PutHeader(out, synthesizer_.SampleRate(), static_cast<uint32_t>(made_ * kBytesPerSample));
    for (std::size_t read; (read = std::fread(bytes_.data(), 1, bytes_.size(), samples_.get())) > 0;) {
        out.write(bytes_.data(), static_cast<std::streamsize>(read));
    }
    if (std::ferror(samples_.get())) {
        error_ = LastError();
        return false;
    }
    out.flush();
    return static_cast<bool>(out);
}

std::optional<std::string> SpeakerRecording::Failure() const {
    if (error_ == 0) return std::nullopt;
    return std::string("its samples could not be kept: ") + std::strerror(error_);
}

}  // namespace sound
