#include "runtime/service_scope.h"

#include <cstdint>
#include <string>

#include "platform/fault.h"
#include "runtime/run_error.h"

namespace runtime {
namespace {

// An error's message as a person reads it, in quotes.
std::string Quoted(RunError code) {
    std::string text = "\"";
    for (const uint8_t character : MessageFor(code)) text += static_cast<char>(character & 0x7F);
    return text + "\"";
}

}  // namespace

bool RunGuarded(Runtime& rt, const std::function<void()>& body, StatementMark mark) {
    platform::Machine& m = rt.machine;
    if (mark == StatementMark::Record) rt.frame.statementMark = m.cpu.sp;
    try {
        body();
        return true;
    } catch (const RaisedError& raised) {
        // A raise in place brings its position; any other finds the far return into
        // the script at the mark that the innermost service recorded.
        m.cpu.sp = rt.frame.statementMark;
        const platform::FarAddress position = raised.position ? *raised.position : m.memory.ReadFar(m.cpu.ss, m.cpu.sp);
        try {
            rt.frame.errorVector(rt, raised.code, position);
        } catch (const RaisedError& again) {
            // The report itself failed, or the end after it, as when a picture has
            // pointed INT 10h at a hook that raises: on the real machine the error
            // routine would be entered again for good. The run cannot go on.
            throw platform::PlatformFault(Quoted(again.code) + " was raised while " + Quoted(raised.code) +
                                          " was being handled");
        }
        return false;
    }
}

}  // namespace runtime
