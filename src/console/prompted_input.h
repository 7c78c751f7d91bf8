#pragma once

#include <cstdint>
#include <span>

#include "platform/memory.h"
#include "runtime/run_error.h"
#include "runtime/runtime.h"

namespace console {

// Prompt flags.
inline constexpr uint8_t kNoNewLineAfterEnter = 0x01;  // the cursor stays on the input line
inline constexpr uint8_t kNoQuestionMark = 0x02;       // no "? " after the prompt

// Shows the prompt and "? " (unless flag bit 1), lets the user edit a line, and ends
// it with a new line (unless flag bit 0). From here until InputItems succeeds, raised
// errors go to InputOverflow.
void InputPrompt(runtime::Runtime& rt, uint16_t promptDescriptor, uint8_t flags);

// Converts the line into one value per script type code (4 integer, 5 single, 6
// double, 7 string). A line that does not fit the items is answered with
// "?Redo from start" and asked for again, until one does.
void InputItems(runtime::Runtime& rt, std::span<const uint8_t> typeCodes);

// Stores the next value of the ValueList into the variable at `variable` in the data
// segment: the bytes of a number, or a string into string space with the variable's
// descriptor pointing at it. Raises OutOfStringSpace when a string does not fit.
void InputStore(runtime::Runtime& rt, uint16_t variable);

// The errorVector routine while a prompted input runs. Whatever the error, it prints
// "Overflow" and a new line and returns, so that the line is asked for again.
void InputOverflow(runtime::Runtime& rt, runtime::RunError code, platform::FarAddress position);

}  // namespace console
