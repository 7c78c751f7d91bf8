#pragma once

#include <cstdint>

#include "runtime/runtime.h"

namespace frame {

// Start-up, the script's frame and the end of the program.

// The script's first call: keeps the program segment prefix and memory top, moves the
// constants into the data group and goes on to RuntimeStart.
void StartupStub(runtime::Runtime& rt);
// The final memory layout and the run-time's initialisation; returns into the script.
void RuntimeStart(runtime::Runtime& rt, uint16_t dataGroupParagraphs, uint16_t target, uint16_t psp,
                  uint16_t endParagraph);
// Convention level 5 and the stack position of the script's frame.
void ProgramStart(runtime::Runtime& rt);
// Prepares the trap table and event queue; hooks INT 3 and INT 9.
void InitEventTraps(runtime::Runtime& rt);

// INT 3, entered at every statement marker.
void MarkerHandler(runtime::Runtime& rt);
// INT 9: passes every key on to the keyboard handler found at start.
void KeyboardHook(runtime::Runtime& rt);
// INT 1Ch: runs the armed tick services (none here); the tick goes no further.
void TickHook(runtime::Runtime& rt);

// The script's last statement: the normal end. Never returns.
[[noreturn]] void EndProgram(runtime::Runtime& rt);
// Placed after the last statement. Never returns.
[[noreturn]] void ImplicitEnd(runtime::Runtime& rt, platform::FarAddress returnPosition);
// The end after an error report or a break: the same steps as the normal end, with
// EndStatus 3 and the video mode left as it is. Never returns.
[[noreturn]] void EndAfterError(runtime::Runtime& rt);
// Puts the machine back as start-up found it and leaves `endStatus` at 0000:0501.
void RestoreMachine(runtime::Runtime& rt, runtime::EndKind kind, uint8_t endStatus);
// Far jump to the terminate entry at offset 0 of the program segment prefix.
[[noreturn]] void ExitToDos(runtime::Runtime& rt);
// Silences the speaker and puts the timer back at the standard tick rate.
void StopSound(runtime::Runtime& rt);

}  // namespace frame
