#pragma once

#include <functional>

#include "runtime/runtime.h"

namespace runtime {

// Runs `body` the way every service begins: statementMark records the stack, with
// the far return into the script on top. A RunError raised inside drops the stack
// back to statementMark and goes, with its failure position, to the routine that
// errorVector names. This is the one place that catches a raised error.
//
// Returns true when the body ran to its end, false when an error was raised and the
// error routine returned (only a recovery routine does; the default one ends the
// program).
bool RunGuarded(Runtime& rt, const std::function<void()>& body);

}  // namespace runtime
