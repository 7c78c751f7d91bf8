#pragma once

#include "runtime/runtime.h"

namespace runtime {

// Registers the run-time's interrupt hooks at their addresses in its code segment,
// where start-up points the vectors.
void InstallRoutines(Runtime& rt);

}  // namespace runtime
