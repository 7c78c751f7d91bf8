#include "runtime/run_error.h"

#include <array>
#include <string_view>

namespace runtime {
namespace {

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

// The text that begins at `at`, up to and including its marked last character.
std::span<const uint8_t> TextAt(std::size_t at) {
    std::size_t end = at;
    while (!(kMessageTable[end] & kLastCharacter)) ++end;
    return std::span<const uint8_t>(kMessageTable).subspan(at, end - at + 1);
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

void RaiseError(RunError code) { throw RaisedError{code, std::nullopt}; }

void RaiseErrorInPlace(RunError code, platform::FarAddress position) { throw RaisedError{code, position}; }

}  // namespace runtime
