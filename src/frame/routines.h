#pragma once

#include "runtime/runtime.h"

namespace frame {

// Installs the routines the services call into the frame, and registers the
// run-time's interrupt hooks at their addresses in its code segment, where start-up
// points the vectors.
void InstallRoutines(runtime::Runtime& rt);

}  // namespace frame
