#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Port 61h, the system control port, as far as this machine has it:
//
//   bit | meaning
//   ----+------------------------------------------------------------------
//    7  | keyboard acknowledge: set and cleared again, it frees port 60h
//    1  | speaker data: passes timer channel 2's output to the speaker
//    0  | timer 2 gate: lets channel 2 count
//
// The speaker sounds while bits 0 and 1 are both set.
struct SystemControlPort {
    static constexpr uint8_t kTimer2Gate = 0x01;
    static constexpr uint8_t kSpeakerData = 0x02;
    static constexpr uint8_t kSpeakerOn = kTimer2Gate | kSpeakerData;
    static constexpr uint8_t kKeyboardAcknowledge = 0x80;
};

// One stretch of sound: the channel 2 divisor and when it started and ended.
struct Sound {
    uint32_t period = 0;  // input cycles per wave, 1 to 65536
    uint32_t load = 0;    // which divisor write of channel 2 it plays
    uint64_t start = 0;
    uint64_t end = 0;

    [[nodiscard]] double Hz() const;
};

// Everything the speaker played, in order. A divisor written while the speaker is
// on ends one sound and starts the next, even when it is the same divisor again.
class SpeakerTimeline {
public:
    // Called on every change of port 61h or of channel 2's divisor.
    void Update(bool on, uint32_t period, uint32_t load, uint64_t now);
    // Closes the sound still playing, for a report at the end.
    void Finish(uint64_t now) { Update(false, 0, 0, now); }

    [[nodiscard]] const std::vector<Sound>& Sounds() const { return sounds_; }
    [[nodiscard]] bool Playing() const { return playing_.has_value(); }
    // The sound playing now, whose end is not known yet.
    [[nodiscard]] const std::optional<Sound>& Current() const { return playing_; }

private:
    std::vector<Sound> sounds_;
    std::optional<Sound> playing_;
};

}  // namespace platform
