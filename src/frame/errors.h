#pragma once

#include <cstdint>
#include <span>

#include "platform/registers.h"
#include "runtime/runtime.h"

namespace runtime {

// The message text of a code, bit 7 on its last character; "Unprintable error" for a
// code the table lacks.
[[nodiscard]] std::span<const uint8_t> MessageFor(RunError code);

// The default errorVector routine: enters a user error handler if one is armed,
// otherwise reports. Never returns in this program.
[[noreturn]] void DispatchError(Runtime& rt, RunError code, platform::FarAddress position);
// Prints the message and " in line " with the script line, and ends the program.
[[noreturn]] void ReportError(Runtime& rt, RunError code, platform::FarAddress position);
// "*Break*" on a row of its own, and the end after an error.
[[noreturn]] void BreakStop(Runtime& rt);

// Interrupt hooks.
[[noreturn]] void DivideErrorHook(Runtime& rt);                            // INT 0
[[noreturn]] void OverflowHook(Runtime& rt);                               // INT 4
[[noreturn]] void CriticalErrorHook(Runtime& rt, platform::Registers& r);  // INT 24h
void BreakHook(Runtime& rt);                                               // INT 1Bh

}  // namespace runtime
