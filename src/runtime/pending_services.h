#pragma once

#include "runtime/runtime.h"

namespace runtime {

// Services of subsystems that are not built yet, each an empty body, all in one place.
// Each moves to its subsystem as that is built.
void InitScreen(Runtime& rt);
void ClearScreen(Runtime& rt);
void ShowCursor(Runtime& rt);
void ReportNewLine(Runtime& rt);
void StartDevices(Runtime& rt);
void CloseAllFiles(Runtime& rt);
void EndDevices(Runtime& rt);
void LoadMemoryImage(Runtime& rt, uint16_t nameDescriptor);
void PlaceCursorArg(Runtime& rt, int16_t value);
void PlaceCursorLast(Runtime& rt, int16_t value);
void InputPrompt(Runtime& rt, uint16_t promptDescriptor, uint8_t flags);
void InputItems(Runtime& rt, uint8_t count, const uint8_t* typeCodes);
void InputStore(Runtime& rt, uint16_t variable);
void DispatchError(Runtime& rt, RunError code, platform::FarAddress position);
[[noreturn]] void ReportError(Runtime& rt, RunError code, platform::FarAddress position);
void DivideErrorHook(Runtime& rt);
void OverflowHook(Runtime& rt);
void CriticalErrorHook(Runtime& rt, platform::Registers& r);
void BreakHook(Runtime& rt);

}  // namespace runtime
