#include "host/wav_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace host {
namespace {

using platform::Sound;

constexpr int16_t kHigh = 8192;
constexpr int16_t kLow = -8192;

uint32_t Field32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

uint16_t Field16(const std::string& bytes, std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

constexpr std::size_t kHeaderBytes = 44;

std::vector<int16_t> Samples(const std::string& wav) {
    std::vector<int16_t> samples;
    for (std::size_t at = kHeaderBytes; at + 1 < wav.size(); at += 2) {
        samples.push_back(static_cast<int16_t>(Field16(wav, at)));
    }
    return samples;
}

std::string Wav(const std::vector<Sound>& sounds, uint32_t sampleRate) {
    std::ostringstream out;
    EXPECT_TRUE(WriteSpeakerWav(out, sounds, sampleRate));
    return out.str();
}

struct WaveCase {
    const char* name;
    std::vector<Sound> sounds;  // period, load, start, end (in input cycles)
    std::vector<int16_t> samples;
};

// At a sample rate of the timer's own input clock each sample is one cycle, so the
// wave can be written out by hand.
const WaveCase kWaveCases[] = {
    {"no sound gives no samples", {}, {}},
    {"silence until the sound starts, then high for half the divisor and low for the other half",
     {{4, 1, 2, 10}},
     {0, 0, kHigh, kHigh, kLow, kLow, kHigh, kHigh, kLow, kLow}},
    {"an odd divisor is high for the longer half", {{3, 1, 0, 6}}, {kHigh, kHigh, kLow, kHigh, kHigh, kLow}},
    {"silence between two sounds", {{2, 1, 0, 2}, {2, 2, 4, 6}}, {kHigh, kLow, 0, 0, kHigh, kLow}},
    {"a new divisor starts its wave high at once",
     {{4, 1, 0, 3}, {4, 2, 3, 7}},
     {kHigh, kHigh, kLow, kHigh, kHigh, kLow, kLow}},
    {"a wave at half the sample rate is kept", {{2, 1, 0, 4}}, {kHigh, kLow, kHigh, kLow}},
    {"a wave above half the sample rate is silent", {{1, 1, 0, 3}}, {0, 0, 0}},
};

TEST(WavWriterTest, SquareWaveOfEachSound) {
    for (const WaveCase& c : kWaveCases) {
        SCOPED_TRACE(c.name);
        const std::string wav = Wav(c.sounds, platform::kPitHz);
        EXPECT_EQ(Samples(wav), c.samples);
        EXPECT_EQ(Field32(wav, 40), c.samples.size() * 2);
    }
}

TEST(WavWriterTest, HeaderOfMono16BitPcm) {
    // 1000 Hz (divisor 1193) for 0.1 s: the file ends with the sound.
    const std::string wav = Wav({{1193, 1, 0, platform::kPitHz / 10}}, kWavSampleRate);
    ASSERT_GE(wav.size(), kHeaderBytes);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Field32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Field32(wav, 16), 16u);
    EXPECT_EQ(Field16(wav, 20), 1u);  // PCM
    EXPECT_EQ(Field16(wav, 22), 1u);  // mono
    EXPECT_EQ(Field32(wav, 24), kWavSampleRate);
    EXPECT_EQ(Field32(wav, 28), kWavSampleRate * 2);  // bytes a second
    EXPECT_EQ(Field16(wav, 32), 2u);                  // bytes a sample
    EXPECT_EQ(Field16(wav, 34), 16u);                 // bits a sample
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(Field32(wav, 40), wav.size() - kHeaderBytes);
    EXPECT_EQ(Samples(wav).size(), kWavSampleRate / 10);
}

TEST(WavWriterTest, WavesAtTheUsualRate) {
    // 55 waves of 1000 Hz (divisor 1193), then 27 of 500 Hz, as the line editor's
    // refusal sounds them.
    constexpr uint64_t kJunction = 1193 * 55;
    const std::string wav =
        Wav({{1193, 1, 0, kJunction}, {2386, 2, kJunction, kJunction + 2386 * 27}}, kWavSampleRate);
    const std::vector<int16_t> samples = Samples(wav);
    const auto risingEdges = [&](std::size_t to) {
        int edges = 0;
        for (std::size_t i = 1; i < to; ++i) edges += samples[i - 1] < 0 && samples[i] > 0;
        return edges;
    };
    // The first sample at or after the junction.
    const auto junctionSample = static_cast<std::size_t>(
        (kJunction * kWavSampleRate + platform::kPitHz - 1) / platform::kPitHz);
    // A rising edge begins every wave but the very first.
    EXPECT_EQ(risingEdges(junctionSample), 54);
    EXPECT_EQ(risingEdges(samples.size()), 55 + 27 - 1);
}

TEST(WavWriterTest, ReportsAFailedStream) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(WriteSpeakerWav(out, std::vector<Sound>{{4, 1, 0, 8}}, platform::kPitHz));
}

}  // namespace
}  // namespace host
