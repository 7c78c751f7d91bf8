#include "frame/errors.h"

#include <array>
#include <string_view>

#include "console/fixed_text.h"
#include "console/screen.h"
#include "platform/fault.h"
#include "frame/frame.h"
#include "runtime/low_memory.h"
#include "script/script.h"

namespace runtime {
namespace {

using platform::FarAddress;
using platform::Machine;

struct Message {
    RunError code;
    std::string_view text;
};

// The run-time's messages in the order of its table. The report finds a code by
// walking the table, so the order decides nothing but the walk's length.
constexpr Message kMessages[] = {
    {RunError::SyntaxError, "Syntax error"},
    {RunError::ReturnWithoutGosub, "RETURN without GOSUB"},
    {RunError::OutOfData, "Out of DATA"},
    {RunError::IllegalFunctionCall, "Illegal function call"},
    {RunError::Overflow, "Overflow"},
    {RunError::OutOfMemory, "Out of memory"},
    {RunError::SubscriptOutOfRange, "Subscript out of range"},
    {RunError::DivisionByZero, "Division by zero"},
    {RunError::TypeMismatch, "Type mismatch"},
    {RunError::OutOfStringSpace, "Out of string space"},
    {RunError::StringFormulaTooComplex, "String formula too complex"},
    {RunError::NoResume, "No RESUME"},
    {RunError::ResumeWithoutError, "RESUME without error"},
    {RunError::DeviceTimeout, "Device Timeout"},
    {RunError::DeviceFault, "Device Fault"},
    {RunError::OutOfPaper, "Out of Paper"},
    {RunError::FieldOverflow, "FIELD overflow"},
    {RunError::InternalError, "Internal error"},
    {RunError::BadFileNumber, "Bad file number"},
    {RunError::FileNotFound, "File not found"},
    {RunError::BadFileMode, "Bad file mode"},
    {RunError::FileAlreadyOpen, "File already open"},
    {RunError::DeviceIoError, "Device I/O Error"},
    {RunError::FileAlreadyExists, "File already exists"},
    {RunError::DiskFull, "Disk full"},
    {RunError::InputPastEnd, "Input past end"},
    {RunError::BadRecordNumber, "Bad record number"},
    {RunError::BadFileName, "Bad file name"},
    {RunError::TooManyFiles, "Too many files"},
    {RunError::DeviceUnavailable, "Device Unavailable"},
    {RunError::CommunicationBufferOverflow, "Communication buffer overflow"},
    {RunError::DiskWriteProtect, "Disk Write Protect"},
    {RunError::DiskNotReady, "Disk not Ready"},
    {RunError::DiskMediaError, "Disk Media Error"},
};
static_assert(std::size(kMessages) == 34);

constexpr uint8_t kEndOfTable = 0xFF;
constexpr std::string_view kFallback = "Unprintable error";
constexpr uint8_t kLastCharacter = 0x80;

constexpr std::size_t MessageTableBytes() {
    std::size_t bytes = 1 + kFallback.size();
    for (const Message& message : kMessages) bytes += 1 + message.text.size();
    return bytes;
}

// MessageTable as the run-time keeps it: per entry the code byte and the text with
// bit 7 set on its last character; then FFh and the fallback text, ended the same way.
constexpr auto kMessageTable = [] {
    std::array<uint8_t, MessageTableBytes()> table{};
    std::size_t at = 0;
    const auto put = [&](uint8_t code, std::string_view text) {
        table[at++] = code;
        for (const char character : text) table[at++] = static_cast<uint8_t>(character);
        table[at - 1] |= kLastCharacter;
    };
    for (const Message& message : kMessages) put(static_cast<uint8_t>(message.code), message.text);
    put(kEndOfTable, kFallback);
    return table;
}();

constexpr console::FixedText kInLine(" in line ");
constexpr console::FixedText kAtAddress(" at address ");
constexpr console::FixedText kNoLineNumber("Internal Error - No Line Number");
constexpr console::FixedText kBreak("*Break*");

// The text that begins at `at`, up to and including its marked last character.
std::span<const uint8_t> TextAt(std::size_t at) {
    std::size_t end = at;
    while (!(kMessageTable[end] & kLastCharacter)) ++end;
    return std::span<const uint8_t>(kMessageTable).subspan(at, end - at + 1);
}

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

std::span<const uint8_t> MessageFor(RunError code) {
    std::size_t at = 0;
    for (;;) {
        const uint8_t entry = kMessageTable[at++];
        if (entry == kEndOfTable || entry == static_cast<uint8_t>(code)) return TextAt(at);
        at += TextAt(at).size();
    }
}

void DispatchError(Runtime& rt, RunError code, FarAddress position) {
    ErrorState& error = rt.frame.error;
    if (error.inHandler || error.userHandler == 0) ReportError(rt, code, position);

    // A user error handler is armed: it gets the error and the script's frame back.
    Machine& m = rt.machine;
    RuntimeFrame& frame = rt.frame;
    const FarAddress header = frame.scriptHeader;
    error.errorCode = static_cast<uint8_t>(code);
    error.errorPosition = position.offset;
    error.errorLine = script::FindLineNumber(m.memory, header, position.offset).value_or(0);
    error.inHandler = 1;
    if (code == RunError::OutOfMemory) {
        // The frame may be what ran out: it starts again from an empty stack.
        const uint16_t frameSize = m.memory.Read16(header.segment, static_cast<uint16_t>(header.offset + script::kFrameSize));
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
    console::ReportText(rt, MessageFor(code));
    if (memory.Read16(header.segment, static_cast<uint16_t>(header.offset + script::kHeaderLineTable)) == 0) {
        // A script without line numbers is told where it failed.
        console::ReportText(rt, kAtAddress.View());
        ReportHexWord(rt, position.segment);
        console::ReportChar(rt, ':');
        ReportHexWord(rt, position.offset);
        console::ReportNewLine(rt);
    } else {
        console::ReportText(rt, kInLine.View());
        const auto line = script::FindLineNumber(memory, header, position.offset);
        if (!line) {
            // The failure lies before the script's first line: the run-time itself is
            // at fault, and the files are left as they are.
            console::ReportText(rt, kNoLineNumber.View());
            console::ReportNewLine(rt);
            RestoreMachine(rt, EndKind::AfterError, low_memory::kEndStatusInternal);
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

}  // namespace runtime
