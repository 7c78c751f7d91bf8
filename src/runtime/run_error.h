#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/memory.h"

namespace runtime {

struct Runtime;

// The run-time's error codes. The report prints the text that the message table
// keeps for each; a code the table lacks prints as "Unprintable error".
enum class RunError : uint8_t {
    SyntaxError = 2,
    ReturnWithoutGosub = 3,
    OutOfData = 4,
    IllegalFunctionCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    OutOfStringSpace = 14,
    StringFormulaTooComplex = 16,
    NoResume = 19,
    ResumeWithoutError = 20,
    DeviceTimeout = 24,
    DeviceFault = 25,
    OutOfPaper = 27,
    FieldOverflow = 50,
    InternalError = 51,
    BadFileNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEnd = 62,
    BadRecordNumber = 63,
    BadFileName = 64,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    CommunicationBufferOverflow = 69,
    DiskWriteProtect = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
};

// The message text of a code, bit 7 on its last character; "Unprintable error" for a
// code the table lacks.
[[nodiscard]] std::span<const uint8_t> MessageFor(RunError code);

// The routine that receives every raised error, with its failure position. The
// default one reports and ends the program; a recovery routine may return, and the
// service that caught the error then carries on as the routine asks.
using ErrorRoutine = void (*)(Runtime& rt, RunError code, platform::FarAddress position);

// What a raise carries while it unwinds to the scope of the service that recorded
// statementMark. A plain raise takes its failure position from the stack at that
// mark; a raise in place (from an interrupt hook) brings the position with it.
struct RaisedError {
    RunError code;
    std::optional<platform::FarAddress> position;
};

// Raises a run-time error. Never returns: the stack drops back to statementMark
// and the error goes to the routine that errorVector names.
[[noreturn]] void RaiseError(RunError code);

// Raises a run-time error whose failure position the caller already holds, such as
// the return address of an interrupt frame.
[[noreturn]] void RaiseErrorInPlace(RunError code, platform::FarAddress position);

}  // namespace runtime
