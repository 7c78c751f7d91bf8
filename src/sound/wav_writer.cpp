#include "sound/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

constexpr std::size_t kHeaderBytes = 8 + kHeaderBytesAfterRiffSize;
// The data size of a file whose size is not known when its header is written: the
// value that readers of a stream take to read up to the end, whatever it holds.
constexpr uint32_t kUnknownDataBytes = 0x7FFFF000;

using Header = std::array<char, kHeaderBytes>;

void Put16(char* at, uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

void Put32(char* at, uint32_t value) {
    Put16(at, static_cast<uint16_t>(value));
    Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

Header MakeHeader(uint32_t sampleRate, uint32_t dataBytes) {
    Header header{};
    char* at = header.data();
    const auto text = [&](const char (&name)[5]) {
        std::copy_n(name, 4, at);
        at += 4;
    };
    const auto field16 = [&](uint16_t value) {
        Put16(at, value);
        at += 2;
    };
    const auto field32 = [&](uint32_t value) {
        Put32(at, value);
        at += 4;
    };
    text("RIFF");
    field32(kHeaderBytesAfterRiffSize + dataBytes);
    text("WAVE");
    text("fmt ");
    field32(16);  // the format chunk's size
    field16(kPcmFormat);
    field16(kChannels);
    field32(sampleRate);
    field32(sampleRate * kChannels * kBytesPerSample);
    field16(kChannels * kBytesPerSample);
    field16(kBitsPerSample);
    text("data");
    field32(dataBytes);
    return header;
}

// Where `fd` stands, when it is a regular file that it may write over: one opened to
// append writes only at its end, where a header written over the start would go.
std::optional<off_t> StartToWriteOver(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_APPEND) != 0) return std::nullopt;
    const off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0) return std::nullopt;
    return start;
}

}  // namespace

SpeakerRecording::SpeakerRecording(int fd, uint32_t sampleRate)
    : synthesizer_(sampleRate),
      fd_(fd),
      start_(StartToWriteOver(fd)),
      chunk_(kChunkSamples),
      bytes_(kChunkSamples * kBytesPerSample) {
    // A regular file's sizes are written over these at the end.
    const Header header = MakeHeader(sampleRate, start_ ? 0 : kUnknownDataBytes);
    Put(header.data(), header.size());
}

void SpeakerRecording::Put(const char* bytes, std::size_t count) {
    while (count > 0 && error_ == 0) {
        const ssize_t written = write(fd_, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        // A short write is followed by one that tells why the rest did not go.
        if (written < 0) error_ = errno;
        if (written <= 0) break;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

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
        // Samples that no sound reaches are silence: in a regular file a hole, which
        // reads as zeros, ended by one zero written, so that an hour's wait at a prompt
        // takes no time to record.
        const uint64_t silentTo = std::min(FirstReached(), sample);
        if (silentTo > made_ + 1 && start_) {
            const int16_t zero = 0;
            if (lseek(fd_, static_cast<off_t>((silentTo - 1 - made_) * kBytesPerSample), SEEK_CUR) < 0) error_ = errno;
            Put(reinterpret_cast<const char*>(&zero), sizeof zero);
            made_ = silentTo;
            continue;
        }
        if (silentTo > made_) {
            const auto count = static_cast<std::size_t>(std::min<uint64_t>(kChunkSamples, silentTo - made_));
            std::fill_n(bytes_.begin(), count * kBytesPerSample, 0);
            Put(bytes_.data(), count * kBytesPerSample);
            made_ += count;
            continue;
        }
        const auto count = static_cast<std::size_t>(std::min<uint64_t>(kChunkSamples, sample - made_));
        synthesizer_.Render(reaching_, made_, std::span(chunk_).first(count));
        for (std::size_t n = 0; n < count; ++n) {
            const auto bits = static_cast<uint16_t>(chunk_[n]);
            bytes_[2 * n] = static_cast<char>(bits & 0xFF);
            bytes_[2 * n + 1] = static_cast<char>(bits >> 8);
        }
        Put(bytes_.data(), count * kBytesPerSample);
        made_ += count;
    }
    // A sound over more than a sample before the next sample to make reaches none.
    const auto over = [&](const platform::Sound& sound) { return synthesizer_.SampleAt(sound.end) + 1 < made_; };
    reaching_.erase(reaching_.begin(), std::find_if_not(reaching_.begin(), reaching_.end(), over));
}

bool SpeakerRecording::Finish() {
    // Every sample that starts before the last sound ends.
    MakeSamples(synthesizer_.SampleAt(lastEnd_));
    if (start_ && error_ == 0) {
        const Header header = MakeHeader(synthesizer_.SampleRate(), static_cast<uint32_t>(made_ * kBytesPerSample));
        const ssize_t written = pwrite(fd_, header.data(), header.size(), *start_);
        if (written < 0) error_ = errno;
        else if (static_cast<std::size_t>(written) != header.size()) error_ = EIO;
    }
    return error_ == 0;
}

std::optional<std::string> SpeakerRecording::Failure() const {
    if (error_ == 0) return std::nullopt;
    return std::string(std::strerror(error_));
}

}  // namespace sound
