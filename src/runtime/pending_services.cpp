#include "runtime/pending_services.h"

#include "runtime/frame.h"

namespace runtime {

void StartDevices(Runtime&) {}
void CloseAllFiles(Runtime&) {}
void EndDevices(Runtime&) {}
void LoadMemoryImage(Runtime&, uint16_t) {}
void WriteCurrentOutput(Runtime&, uint8_t) {}

}  // namespace runtime
