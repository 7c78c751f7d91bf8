#include "runtime/runtime.h"

#include "platform/fault.h"

namespace runtime {
namespace {

// A service that finds no routine installed runs without the frame, as a test of one
// piece may: that is the platform's fault to report, not undefined behaviour.
template <typename Routine>
Routine Installed(Routine routine, const char* what) {
    if (routine == nullptr) throw platform::PlatformFault(std::string("no ") + what + " is installed");
    return routine;
}

}  // namespace

void CallBreakStop(Runtime& rt) {
    Installed(rt.routines.breakStop, "break stop")(rt);
    throw platform::PlatformFault("the break stop returned");
}

void CallStopSound(Runtime& rt) { Installed(rt.routines.stopSound, "end of sound")(rt); }

void PutFileCharacter(Runtime& rt, uint8_t code) {
    Installed(rt.routines.fileCharacter, "file output")(rt, rt.frame.currentOutput, code);
}

void PutFileNewLine(Runtime& rt) { Installed(rt.routines.fileNewLine, "file output")(rt, rt.frame.currentOutput); }

}  // namespace runtime
