#include "sound/wav_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sound/speaker_synthesizer.h"

namespace sound {
namespace {

using platform::Sound;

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

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The bytes from `fd`'s start, or from where it stands when it is a pipe, to its end.
std::string ReadAll(int fd) {
    lseek(fd, 0, SEEK_SET);
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

// The WAV file of a run whose speaker played `sounds`, as written to a regular file.
std::string Wav(const std::vector<Sound>& sounds, uint32_t sampleRate = kWavSampleRate) {
    const std::unique_ptr<std::FILE, CloseFile> file(std::tmpfile());
    SpeakerRecording recording(fileno(file.get()), sampleRate);
    for (const Sound& sound : sounds) recording.Add(sound);
    EXPECT_TRUE(recording.Finish());
    return ReadAll(fileno(file.get()));
}

// The same through a pipe, which cannot be written over; the sounds are to make less
// than a pipe holds.
std::string WavThroughAPipe(const std::vector<Sound>& sounds) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    SpeakerRecording recording(ends[1]);
    for (const Sound& sound : sounds) recording.Add(sound);
    EXPECT_TRUE(recording.Finish());
    close(ends[1]);
    std::string wav = ReadAll(ends[0]);
    close(ends[0]);
    return wav;
}

TEST(WavWriterTest, SamplesOfTheSynthesizer) {
    const std::vector<Sound> sounds = {{1193, 1, 1000, 30000}, {2386, 2, 40000, 90000}};
    const std::string wav = Wav(sounds, kWavSampleRate);
    std::vector<int16_t> expected(SpeakerSynthesizer(kWavSampleRate).SampleAt(90000));
    SpeakerSynthesizer(kWavSampleRate).Render(sounds, 0, expected);
    EXPECT_EQ(Samples(wav), expected);
    EXPECT_EQ(Field32(wav, 40), expected.size() * 2);
}

TEST(WavWriterTest, SoundsMadeIntoSamplesAsTheyEndGiveThoseOfOnePassOverAll) {
    // Tones one after another without a gap, as a refusal's two, and with gaps from
    // a few cycles (less than a sample) to more than a chunk of samples; ends that
    // fall between samples; a sound without length and one too high to hold.
    std::vector<Sound> sounds;
    uint64_t at = 500;
    for (uint32_t n = 0; n < 300; ++n) {
        const uint64_t length = n % 7 == 3 ? 0 : 1000 + 37 * n;
        const uint32_t period = n % 11 == 5 ? 2 : 600 + 13 * n;
        sounds.push_back({period, n + 1, at, at + length});
        at += length + (n % 3 == 0 ? 0 : n % 3 == 1 ? 7 : 150'000 + n);
    }
    const SpeakerSynthesizer synthesizer(kWavSampleRate);
    std::vector<int16_t> expected(synthesizer.SampleAt(sounds.back().end));
    synthesizer.Render(sounds, 0, expected);
    EXPECT_EQ(Samples(Wav(sounds)), expected);
}

TEST(WavWriterTest, NoSoundGivesNoSamples) { EXPECT_EQ(Wav({}, kWavSampleRate).size(), kHeaderBytes); }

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
    const std::string wav = Wav({{1193, 1, 0, kJunction}, {2386, 2, kJunction, kJunction + 2386 * 27}}, kWavSampleRate);
    const std::vector<int16_t> samples = Samples(wav);
    const auto risingEdges = [&](std::size_t to) {
        int edges = 0;
        for (std::size_t i = 1; i < to; ++i) edges += samples[i - 1] < 0 && samples[i] > 0;
        return edges;
    };
    // The first sample at or after the junction.
    const auto junctionSample = static_cast<std::size_t>((kJunction * kWavSampleRate + platform::kPitHz - 1) /
                                                         platform::kPitHz);
    // A rising edge begins every wave but the very first.
    EXPECT_EQ(risingEdges(junctionSample), 54);
    EXPECT_EQ(risingEdges(samples.size()), 55 + 27 - 1);
}

TEST(WavWriterTest, ThroughAPipeTheSameSamplesAfterAHeaderOfUnknownSize) {
    // Silence before, between and after tones, as zeros in the stream.
    const std::vector<Sound> sounds = {{1193, 1, 30000, 40000}, {2386, 2, 200000, 230000}};
    const std::string streamed = WavThroughAPipe(sounds);
    const std::string whole = Wav(sounds);
    EXPECT_EQ(Samples(streamed), Samples(whole));
    EXPECT_EQ(streamed.substr(8, 32), whole.substr(8, 32));
    EXPECT_EQ(Field32(streamed, 40), 0x7FFFF000u);
    EXPECT_EQ(Field32(streamed, 4), 0x7FFFF000u + 36);
}

TEST(WavWriterTest, AFileOpenedToAppendIsWrittenAsAStream) {
    // Where writes go to the end only, the sizes cannot be written over the header,
    // nor silence left as a hole.
    const std::unique_ptr<std::FILE, CloseFile> file(std::tmpfile());
    const int fd = fileno(file.get());
    ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND), 0);
    const std::vector<Sound> sounds = {{1193, 1, 30000, 40000}};
    SpeakerRecording recording(fd);
    for (const Sound& sound : sounds) recording.Add(sound);
    ASSERT_TRUE(recording.Finish());
    const std::string wav = ReadAll(fd);
    EXPECT_EQ(Field32(wav, 40), 0x7FFFF000u);
    EXPECT_EQ(Samples(wav), Samples(Wav(sounds)));
}

TEST(WavWriterTest, ReportsAFailedWrite) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    SpeakerRecording recording(full);
    recording.Add({1193, 1, 0, 8000});
    EXPECT_FALSE(recording.Finish());
    EXPECT_EQ(recording.Failure(), "No space left on device");
    close(full);
}

}  // namespace
}  // namespace sound
