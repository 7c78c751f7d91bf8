#include "runtime/pending_services.h"

#include "runtime/frame.h"

namespace runtime {

void InitScreen(Runtime&) {}
void ClearScreen(Runtime&) {}
void ShowCursor(Runtime&) {}
void ReportNewLine(Runtime&) {}
void StartDevices(Runtime&) {}
void CloseAllFiles(Runtime&) {}
void EndDevices(Runtime&) {}
void LoadMemoryImage(Runtime&, uint16_t) {}
void PlaceCursorArg(Runtime&, int16_t) {}
void PlaceCursorLast(Runtime&, int16_t) {}
void InputPrompt(Runtime&, uint16_t, uint8_t) {}
void InputItems(Runtime&, uint8_t, const uint8_t*) {}
void InputStore(Runtime&, uint16_t) {}
void DispatchError(Runtime&, RunError, platform::FarAddress) {}
void ReportError(Runtime& rt, RunError, platform::FarAddress) { EndAfterError(rt); }
void DivideErrorHook(Runtime&) {}
void OverflowHook(Runtime&) {}
void CriticalErrorHook(Runtime&, platform::Registers&) {}
void BreakHook(Runtime&) {}

}  // namespace runtime
