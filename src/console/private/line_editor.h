#pragma once

#include "runtime/runtime.h"

namespace console {

// Lets the user type and edit one line on the screen from the cursor, echoing it as
// it goes, until Enter; the line is then in rt.editor.lineBuffer, ended by a zero.
// Ctrl-C and Ctrl-Break stop the program with "*Break*".
void EditLine(runtime::Runtime& rt);

}  // namespace console
