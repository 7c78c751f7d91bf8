#include "host/wav_writer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/clock.h"

namespace host {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kBytesPerSample = kBitsPerSample / 8;
// The header's fields after the RIFF size: "WAVE", the 24-byte format chunk and
// the data chunk's own 8 bytes.
constexpr uint32_t kHeaderBytesAfterRiffSize = 4 + 24 + 8;
// A quarter of full scale: loud enough to hear and measure, gentle on the ears.
constexpr int16_t kAmplitude = 8192;
// The sizes in the header are 32 bits wide; a longer run is cut there.
constexpr uint64_t kMaximumSamples =
    (std::numeric_limits<uint32_t>::max() - kHeaderBytesAfterRiffSize) / kBytesPerSample;

constexpr std::size_t kChunkSamples = 4096;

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

// Sample n lies at n / sampleRate seconds, that is n * kPitHz / sampleRate input
// cycles; everything below is counted in cycles times the sample rate, so that it
// stays exact in integers.
int16_t SampleOf(const platform::Sound& sound, uint64_t scaledTime, uint32_t sampleRate) {
    // Channel 2 in square-wave mode: output high for the first half of the divisor,
    // low for the second, starting high when the divisor is loaded.
    const uint64_t scaledPeriod = uint64_t{sound.period} * sampleRate;
    const uint64_t phase = (scaledTime - sound.start * sampleRate) % scaledPeriod;
    return 2 * phase < scaledPeriod ? kAmplitude : static_cast<int16_t>(-kAmplitude);
}

bool Audible(const platform::Sound& sound, uint32_t sampleRate) {
    return 2 * uint64_t{platform::kPitHz} <= uint64_t{sound.period} * sampleRate;
}

}  // namespace

bool WriteSpeakerWav(std::ostream& out, std::span<const platform::Sound> sounds, uint32_t sampleRate) {
    uint64_t end = 0;
    for (const platform::Sound& sound : sounds) end = std::max(end, sound.end);
    // Every sample that starts before the last sound ends.
    const uint64_t samples =
        std::min((end * sampleRate + platform::kPitHz - 1) / platform::kPitHz, kMaximumSamples);
    PutHeader(out, sampleRate, static_cast<uint32_t>(samples * kBytesPerSample));

    std::vector<char> chunk;
    chunk.reserve(kChunkSamples * kBytesPerSample);
    std::size_t next = 0;  // the first sound that may still cover a sample
    for (uint64_t n = 0; n < samples; ++n) {
        const uint64_t scaledTime = n * platform::kPitHz;
        while (next < sounds.size() && sounds[next].end * sampleRate <= scaledTime) ++next;
        int16_t value = 0;
        if (next < sounds.size()) {
            const platform::Sound& sound = sounds[next];
            if (sound.start * sampleRate <= scaledTime && Audible(sound, sampleRate)) {
                value = SampleOf(sound, scaledTime, sampleRate);
            }
        }
        const auto bits = static_cast<uint16_t>(value);
        chunk.push_back(static_cast<char>(bits & 0xFF));
        chunk.push_back(static_cast<char>(bits >> 8));
        if (chunk.size() == chunk.capacity()) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            chunk.clear();
        }
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace host
