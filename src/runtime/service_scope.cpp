#include "runtime/service_scope.h"

namespace runtime {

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
        const platform::FarAddress position =
            raised.position ? *raised.position : m.memory.ReadFar(m.cpu.ss, m.cpu.sp);
        rt.frame.errorVector(rt, raised.code, position);
        return false;
    }
}

}  // namespace runtime
