#pragma once

#include "runtime/runtime.h"

namespace runtime {

// Services of subsystems that are not built yet, each an empty body, all in one place.
// Each moves to its subsystem as that is built.
// The write-character operation of the file or device that currentOutput names.
void WriteCurrentOutput(Runtime& rt, uint8_t code);

}  // namespace runtime
