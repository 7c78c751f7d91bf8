#include "runtime/pending_services.h"

#include "runtime/frame.h"

namespace runtime {

void StartDevices(Runtime&) {}
void CloseAllFiles(Runtime&) {}
void EndDevices(Runtime&) {}
void LoadMemoryImage(Runtime&, uint16_t) {}
void InputPrompt(Runtime&, uint16_t, uint8_t) {}
void InputItems(Runtime&, uint8_t, const uint8_t*) {}
void InputStore(Runtime&, uint16_t) {}
void WriteCurrentOutput(Runtime&, uint8_t) {}

}  // namespace runtime
