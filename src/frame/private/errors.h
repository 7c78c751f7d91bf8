#pragma once

#include "platform/registers.h"
#include "runtime/runtime.h"

namespace frame {

// The default errorVector routine: enters a user error handler if one is armed,
// otherwise reports. Never returns in this program.
[[noreturn]] void DispatchError(runtime::Runtime& rt, runtime::RunError code, platform::FarAddress position);
// Prints the message and " in line " with the script line, and ends the program.
[[noreturn]] void ReportError(runtime::Runtime& rt, runtime::RunError code, platform::FarAddress position);
// "*Break*" on a row of its own, and the end after an error.
[[noreturn]] void BreakStop(runtime::Runtime& rt);

// Interrupt hooks.
[[noreturn]] void DivideErrorHook(runtime::Runtime& rt);                            // INT 0
[[noreturn]] void OverflowHook(runtime::Runtime& rt);                               // INT 4
[[noreturn]] void CriticalErrorHook(runtime::Runtime& rt, platform::Registers& r);  // INT 24h
void BreakHook(runtime::Runtime& rt);                                               // INT 1Bh

}  // namespace frame
