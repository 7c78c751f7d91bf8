#pragma once

#include "runtime/runtime.h"

namespace runtime {

// Services of subsystems that are not built yet, each an empty body, all in one place.
// Each moves to its subsystem as that is built.
void StartDevices(Runtime& rt);
void CloseAllFiles(Runtime& rt);
void EndDevices(Runtime& rt);
void LoadMemoryImage(Runtime& rt, uint16_t nameDescriptor);
// The write-character operation of the file or device that currentOutput names.
void WriteCurrentOutput(Runtime& rt, uint8_t code);

}  // namespace runtime
