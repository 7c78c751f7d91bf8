#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "runtime/runtime.h"
#include "script/lines.h"

namespace script {

// Where a service's code lies, for the script loaded at `loadSegment`.
[[nodiscard]] platform::FarAddress ServiceAddress(uint16_t loadSegment, Service service);

// Runs the script's steps from its entry: each far call into its service with the
// return position on the stack, each marker through INT 3. Never returns: the last
// line ends the program.
[[noreturn]] void RunScript(runtime::Runtime& rt);

}  // namespace script
