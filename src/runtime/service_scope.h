#pragma once

#include <functional>

#include "runtime/runtime.h"

namespace runtime {

// Whether a guarded piece of code records statementMark on entry, as every service
// that reports errors does, or leaves the mark of the last such service, as the
// statement markers and the start and end calls do.
enum class StatementMark { Record, Keep };

// Runs `body` so that a RunError raised inside drops the stack back to statementMark
// and goes, with its failure position, to the routine that errorVector names. With
// StatementMark::Record, statementMark first records the stack, with the far return
// into the script on top. This is the one place that catches a raised error.
//
// Returns true when the body ran to its end, false when an error was raised and the
// error routine returned (only a recovery routine does; the default one ends the
// program). An error raised while the error routine runs is a platform fault.
bool RunGuarded(Runtime& rt, const std::function<void()>& body, StatementMark mark = StatementMark::Record);

}  // namespace runtime
