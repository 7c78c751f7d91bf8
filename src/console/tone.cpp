#include "console/tone.h"

#include "platform/vectors.h"
#include "runtime/code_layout.h"
#include "runtime/low_memory.h"

namespace console {
namespace {

using platform::Machine;
using runtime::Runtime;
namespace port = platform::port;

// The run-time divides this 32-bit constant by the frequency for the divisor of
// timer channel 2.
constexpr uint32_t kTimerInputHz = 0x001234DC;
// Frequency 0 gets a divisor far above hearing.
constexpr uint16_t kSilentDivisor = 2;
// Below 19 Hz the quotient outgrows 16 bits; the timer's lowest tone, divisor 0
// (65536), is the nearest it can play.
constexpr uint16_t kLowestDivisor = 0;

// While a tone plays, timer channel 0 runs 32 times as fast as the system tick
// (divisor 2048 instead of 65536), about 582.6 ticks a second, to time it finely.
constexpr uint16_t kFastTickDivisor = 0x0800;
constexpr uint8_t kFastTicksPerSystemTick = 32;

// The bell, about 0.22 seconds; the line editor's refusal, two tones of about 55 ms.
constexpr uint16_t kBeepHz = 800;
constexpr uint16_t kBeepTicks = 128;
constexpr uint16_t kRefusalFirstHz = 1000;
constexpr uint16_t kRefusalSecondHz = 500;
constexpr uint16_t kRefusalTicks = 32;

uint16_t DivisorFor(uint16_t hz) {
    if (hz == 0) return kSilentDivisor;
    const uint32_t divisor = kTimerInputHz / hz;
    return divisor > 0xFFFF ? kLowestDivisor : static_cast<uint16_t>(divisor);
}

// Low byte, then high byte, as the control words B6h and 36h ask.
void LoadDivisor(Machine& m, uint16_t timerPort, uint16_t divisor) {
    m.Out(timerPort, static_cast<uint8_t>(divisor));
    m.Out(timerPort, static_cast<uint8_t>(divisor >> 8));
}

// Takes the tone from the waiting slot and sounds it on channel 2.
void StartWaitingTone(Runtime& rt) {
    ToneState& tone = rt.tone;
    tone.waiting = false;
    LoadDivisor(rt.machine, port::kTimer2, tone.waitingDivisor);
    tone.ticksLeft = tone.waitingDuration;
}

}  // namespace

void Tone(Runtime& rt, uint16_t hz, uint16_t ticks) {
    Machine& m = rt.machine;
    ToneState& tone = rt.tone;

    // One tone at a time. Waiting for the sounding one asks the timer hook to leave
    // the speaker on at its end, so that this one follows without a gap.
    while (tone.waiting || tone.ticksLeft != 0) {
        tone.keepSpeakerOn = true;
        m.Halt();
    }
    const bool speakerOn = tone.keepSpeakerOn;
    tone.keepSpeakerOn = false;

    // A break waits for the next key read or tone wait.
    if (rt.keyboard.breakFlag != 0) {
        rt.keyboard.breakFlag = 0;
        runtime::CallBreakStop(rt);
    }

    const uint16_t divisor = DivisorFor(hz);

    // From the slot to the hardware with interrupts off, so that the hook never
    // sees half a tone.
    m.DisableInterrupts();
    tone.waiting = true;
    tone.waitingDivisor = divisor;
    tone.waitingDuration = ticks;
    m.SetVector(platform::vector::kTimer, runtime::EntryAddress(rt.loadSegment, runtime::RuntimeEntry::ToneTimerHook));
    m.Out(port::kTimerControl, platform::Pit::kControlChannel0);
    LoadDivisor(m, port::kTimer0, kFastTickDivisor);
    // The divisor goes in before the gate opens, so that the speaker never sounds
    // whatever channel 2 held before.
    if (!speakerOn) m.Out(port::kTimerControl, platform::Pit::kControlChannel2);
    StartWaitingTone(rt);
    if (!speakerOn) {
        m.Out(port::kSystemControl,
              static_cast<uint8_t>(m.In(port::kSystemControl) | platform::SystemControlPort::kSpeakerOn));
    }
    m.EnableInterrupts();
}

void Beep(Runtime& rt) { Tone(rt, kBeepHz, kBeepTicks); }

void RefusalSound(Runtime& rt) {
    Tone(rt, kRefusalFirstHz, kRefusalTicks);
    Tone(rt, kRefusalSecondHz, kRefusalTicks);
}

void ToneTimerHook(Runtime& rt) {
    Machine& m = rt.machine;
    ToneState& tone = rt.tone;
    if (tone.ticksLeft != 0) --tone.ticksLeft;
    if (tone.ticksLeft == 0) {
        if (tone.waiting) {
            StartWaitingTone(rt);
        } else if (!tone.keepSpeakerOn) {
            runtime::CallStopSound(rt);
        }
    }
    // Every 32nd tick is a tick of the system's clock: the handler found at start
    // counts the time of day and ends the interrupt itself.
    if (++tone.fastTicks == kFastTicksPerSystemTick) {
        tone.fastTicks = 0;
        m.Interrupt(runtime::low_memory::kStartTimerSlot);
    } else {
        m.Out(port::kPicCommand, platform::Pic::kEndOfInterrupt);
    }
}

}  // namespace console
