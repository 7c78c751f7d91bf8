#include "frame/private/errors.h"

#include "console/fixed_text.h"
#include "console/screen.h"
#include "frame/frame.h"
#include "platform/fault.h"
#include "runtime/low_memory.h"
#include "runtime/script_header.h"

namespace frame {

using runtime::EndKind;
using runtime::ErrorState;
using runtime::HeaderWord;
using runtime::RaiseError;
using runtime::RaiseErrorInPlace;
using runtime::RunError;
using runtime::Runtime;
using runtime::RuntimeFrame;
namespace {

using platform::FarAddress;
using platform::Machine;

constexpr console::FixedText kInLine(" in line ");
constexpr console::FixedText kAtAddress(" at address ");
constexpr console::FixedText kNoLineNumber("Internal Error - No Line Number");
constexpr console::FixedText kBreak("*Break*");

void ReportHexWord(Runtime& rt, uint16_t value) {
    console::ReportHexByte(rt, static_cast<uint8_t>(value >> 8));
    console::ReportHexByte(rt, static_cast<uint8_t>(value));
}

// The processor's divide error and overflow trap leave their return address on top of
// the interrupt frame: the failure position.
[[noreturn]] void RaiseAtInterruptReturn(Runtime& rt, RunError code) {
    const Machine& m = rt.machine;
    RaiseErrorInPlace(code, m.memory.ReadFar(m.cpu.ss, m.cpu.sp));
}

}  // namespace

void DispatchError(Runtime& rt, RunError code, FarAddress position) {
    ErrorState& error = rt.frame.error;
    if (error.inHandler || error.userHandler == 0) ReportError(rt, code, position);

    // A user error handler is armed: it gets the error and the script's frame back.
    Machine& m = rt.machine;
    RuntimeFrame& frame = rt.frame;
    const FarAddress header = frame.scriptHeader;
    error.errorCode = static_cast<uint8_t>(code);
    error.errorPosition = position.offset;
    error.errorLine = runtime::FindLineNumber(m.memory, header, position.offset).value_or(0);
    error.inHandler = 1;
    if (code == RunError::OutOfMemory) {
        // The frame may be what ran out: it starts again from an empty stack.
        const uint16_t frameSize = runtime::ReadFrameSize(m.memory, header);
        frame.frameMark = static_cast<uint16_t>(frame.stackTop - 2 - frameSize);
        error.subroutineDepth = 0;
    }
    m.cpu.sp = frame.frameMark;
    m.Execute({position.segment, error.userHandler});
    throw platform::PlatformFault("the user error handler returned into the run-time");
}

void ReportError(Runtime& rt, RunError code, FarAddress position) {
    const platform::Memory& memory = rt.machine.memory;
    const FarAddress header = rt.frame.scriptHeader;
    console::ReportNewLine(rt);
    console::ReportText(rt, runtime::MessageFor(code));
    if (runtime::ReadHeaderWord(memory, header, HeaderWord::LineTable) == 0) {
        // A script without line numbers is told where it failed.
        console::ReportText(rt, kAtAddress.View());
        ReportHexWord(rt, position.segment);
        console::ReportChar(rt, ':');
        ReportHexWord(rt, position.offset);
        console::ReportNewLine(rt);
    } else {
        console::ReportText(rt, kInLine.View());
        const auto line = runtime::FindLineNumber(memory, header, position.offset);
        if (!line) {
            // The failure lies before the script's first line: the run-time itself is
            // at fault, and the files are left as they are.
            console::ReportText(rt, kNoLineNumber.View());
            console::ReportNewLine(rt);
            RestoreMachine(rt, EndKind::AfterError, runtime::low_memory::kEndStatusInternal);
            ExitToDos(rt);
        }
        console::ReportDecimal(rt, *line);
        console::ReportNewLine(rt);
    }
    EndAfterError(rt);
}

void BreakStop(Runtime& rt) {
    console::ReportNewLine(rt);
    console::ReportText(rt, kBreak.View());
    EndAfterError(rt);
}

void DivideErrorHook(Runtime& rt) { RaiseAtInterruptReturn(rt, RunError::DivisionByZero); }

void OverflowHook(Runtime& rt) { RaiseAtInterruptReturn(rt, RunError::Overflow); }

void CriticalErrorHook(Runtime& rt, platform::Registers& r) {
    rt.machine.EnableInterrupts();
    // The raise drops the stack back to statementMark, DOS's frames with it, and the
    // unwinding leaves DOS's code: DOS never gets to ask its question. The caller's DS
    // and ES are the processor's still, since DOS's code does not change them.
    switch (static_cast<uint8_t>(r.di)) {
        case 0x00: RaiseError(RunError::DiskWriteProtect);
        case 0x02: RaiseError(RunError::DiskNotReady);
        default: RaiseError(RunError::DiskMediaError);
    }
}

void BreakHook(Runtime& rt) {
    rt.machine.EnableInterrupts();
    StopSound(rt);
    // The function keys carry no text in this program, so none is being delivered
    // that the break would drop.
    rt.keyboard.breakFlag = 0xFF;
}

}  // namespace frame
