#pragma once

#include "platform/dos.h"

namespace script {

// The program image as DOS loads it: the script's code with its header, a far call a
// service, a marker a statement and the line table; the constants, the start-up stub,
// the data group and the stack.
[[nodiscard]] platform::Program::Image BuildProgramImage();

}  // namespace script
