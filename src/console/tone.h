#pragma once

#include <cstdint>

#include "runtime/runtime.h"

namespace console {

// Plays a tone of `hz` for `ticks` fast ticks (about 582.6 a second) on timer
// channel 2 and the speaker gate, and returns while it sounds. Waits first for a
// waiting or sounding tone; a pending break stops the program there.
void Tone(runtime::Runtime& rt, uint16_t hz, uint16_t ticks);
// 800 Hz for 128 ticks.
void Beep(runtime::Runtime& rt);
// The line editor's refusal: 1000 Hz for 32 ticks, then 500 Hz for 32 ticks.
void RefusalSound(runtime::Runtime& rt);
// INT 8 while a tone plays: counts the tone down at divisor 2048 and passes every
// 32nd tick on to the system's timer handler.
void ToneTimerHook(runtime::Runtime& rt);

}  // namespace console
