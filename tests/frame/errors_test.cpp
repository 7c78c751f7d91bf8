#include "frame/private/errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/tone.h"
#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "runtime/low_memory.h"
#include "runtime/script_header.h"
#include "script/script.h"
#include "support/started_runtime.h"

namespace frame {
namespace {

using namespace runtime;

using platform::FarAddress;
using testing_support::StartedRuntime;

constexpr uint16_t kScript = StartedRuntime::kScriptSegment;

// The slide show's own LineTable, at its place behind the code.
struct LineEntry {
    uint16_t position;
    uint16_t line;
};
constexpr LineEntry kShowLines[] = {{0x0030, 10}, {0x004A, 15}, {0x0063, 20}, {0x007D, 25}, {0x0096, 30}};

void WriteLineTable(StartedRuntime& t, bool present) {
    platform::Memory& m = t.machine.memory;
    m.Write16(kScript, static_cast<uint16_t>(HeaderWord::LineTable), present ? script::kLineTable : 0);
    uint16_t at = script::kLineTable;
    for (const LineEntry& entry : kShowLines) {
        m.Write16(kScript, at, entry.position);
        m.Write16(kScript, static_cast<uint16_t>(at + 2), entry.line);
        at = static_cast<uint16_t>(at + 4);
    }
    m.Write16(kScript, at, 0);
}

std::string Text(std::span<const uint8_t> stored) {
    std::string text;
    for (const uint8_t byte : stored) text += static_cast<char>(byte & 0x7F);
    return text;
}

TEST(ErrorsTest, MessagesAreKeptWithBit7OnTheirLastCharacter) {
    struct Row {
        uint8_t code;
        const char* text;
    };
    const Row rows[] = {
        {2, "Syntax error"},
        {19, "No RESUME"},
        {53, "File not found"},
        {57, "Device I/O Error"},
        {69, "Communication buffer overflow"},
        {72, "Disk Media Error"},
        {0, "Unprintable error"},
        {1, "Unprintable error"},
        {8, "Unprintable error"},
        {73, "Unprintable error"},
        {0xFF, "Unprintable error"},  // the byte that ends the table
    };
    for (const Row& row : rows) {
        const std::span<const uint8_t> stored = MessageFor(static_cast<RunError>(row.code));
        ASSERT_FALSE(stored.empty()) << int{row.code};
        EXPECT_EQ(Text(stored), row.text) << int{row.code};
        for (std::size_t i = 0; i + 1 < stored.size(); ++i) {
            EXPECT_EQ(stored[i] & 0x80, 0) << int{row.code} << ": character " << i;
        }
        EXPECT_EQ(stored.back() & 0x80, 0x80) << int{row.code} << ": the last character";
    }
}

TEST(ErrorsTest, TheReportNamesTheMessageAndTheLineAndEndsTheProgram) {
    struct Row {
        const char* name;
        uint8_t code;
        FarAddress failure;  // the far return of the script's call into the service
        bool lineTable;
        const char* report;  // on the row below the cursor
        uint8_t endStatus;
        uint8_t cursorRow;  // after the end
    };
    const Row rows[] = {
        {"a failed load in line 10", 53, {kScript, 0x0039}, true, "File not found in line 10", 3, 4},
        {"the last call of line 10 returns to line 15's marker",
         5,
         {kScript, 0x004A},
         true,
         "Illegal function call in line 10",
         3,
         4},
        {"the first call of line 15", 6, {kScript, 0x0054}, true, "Overflow in line 15", 3, 4},
        {"a failure past the last marker is in line 30", 7, {kScript, 0x009C}, true, "Out of memory in line 30", 3, 4},
        {"a code outside the table", 1, {kScript, 0x006C}, true, "Unprintable error in line 20", 3, 4},
        {"a script without a line table names the address in upper-case hex",
         11,
         {0xABCD, 0x00EF},
         false,
         "Division by zero at address ABCD:00EF",
         3,
         4},
        {"a failure at the first marker has no line",
         62,
         {kScript, 0x0030},
         true,
         "Input past end in line Internal Error - No Line Number",
         4,
         3},
        {"a failure before the first marker has no line",
         2,
         {kScript, 0x001F},
         true,
         "Syntax error in line Internal Error - No Line Number",
         4,
         3},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        WriteLineTable(t, row.lineTable);
        t.rt.console.mode = 1;  // as if the mode had changed: the report leaves it be
        const uint8_t modeBefore = platform::bda::VideoMode(t.machine.memory);
        EXPECT_THROW(t.CallFromScript(row.failure, [&] { RaiseError(static_cast<RunError>(row.code)); }),
                     platform::ProgramTerminated)
            << row.name;
        EXPECT_EQ(t.Row(1), "") << row.name;
        EXPECT_EQ(t.Row(2), row.report) << row.name;
        EXPECT_EQ(t.Row(3), "") << row.name << ": an empty row below";
        EXPECT_EQ(t.EndStatus(), row.endStatus) << row.name;
        EXPECT_EQ(t.BiosCursor().row, row.cursorRow - 1) << row.name;
        EXPECT_EQ(t.BiosCursor().column, 0) << row.name;
        EXPECT_EQ(platform::bda::VideoMode(t.machine.memory), modeBefore) << row.name << ": the mode is not set again";
    }
}

TEST(ErrorsTest, TheReportReachesTheScreenWhenOutputGoesToAFile) {
    StartedRuntime t;
    WriteLineTable(t, true);
    t.rt.frame.currentOutput = 1;
    EXPECT_THROW(t.CallFromScript(0x006C, [] { RaiseError(RunError::FileNotFound); }), platform::ProgramTerminated);
    EXPECT_EQ(t.Row(2), "File not found in line 20");
}

TEST(ErrorsTest, NoResumeIsReportedWhenTheScriptRunsOffItsEndInsideAnErrorHandler) {
    StartedRuntime t;
    WriteLineTable(t, true);
    t.rt.frame.error.inHandler = 1;
    EXPECT_THROW(ImplicitEnd(t.rt, {kScript, 0x00A1}), platform::ProgramTerminated);
    EXPECT_EQ(t.Row(2), "No RESUME in line 30");
    EXPECT_EQ(t.EndStatus(), low_memory::kEndStatusError);
}

TEST(ErrorsTest, BreakStopPrintsBreakOnARowOfItsOwn) {
    StartedRuntime t;
    WriteLineTable(t, true);
    console::SetCursor(t.rt, 5, 10);
    EXPECT_THROW(BreakStop(t.rt), platform::ProgramTerminated);
    EXPECT_EQ(t.Row(6), "*Break*");
    EXPECT_EQ(t.Row(7), "");
    EXPECT_EQ(t.EndStatus(), low_memory::kEndStatusError);
}

// A user error handler, which nothing in the show arms, at this offset of the script.
constexpr uint16_t kHandler = 0x0080;
struct HandlerEntered {
    uint16_t stackPointer;
    FarAddress at;
};

TEST(ErrorsTest, AnArmedUserHandlerGetsTheErrorAndTheScriptsFrame) {
    struct Row {
        const char* name;
        uint8_t code;
        uint16_t failure;
        uint16_t line;
        uint16_t frameMark;        // where the handler finds the stack
        uint16_t subroutineDepth;  // after the dispatch
    };
    // frameMark 0200h and subroutine depth 3 before; the script's frame is 6 bytes,
    // and the 64 KB data segment's stack top is 0.
    const Row rows[] = {
        {"a file error resumes on the script's frame", 53, 0x006C, 20, 0x0200, 3},
        {"out of memory starts the frame again from an empty stack", 7, 0x0087, 25, 0xFFF8, 0},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        WriteLineTable(t, true);
        t.machine.memory.Write16(kScript, kFrameSizeWord, 6);
        ErrorState& error = t.rt.frame.error;
        error.userHandler = kHandler;
        error.subroutineDepth = 3;
        t.rt.frame.frameMark = 0x0200;
        ASSERT_EQ(t.rt.frame.stackTop, 0);
        t.machine.RegisterRoutine({kScript, kHandler}, "user error handler", [&t](platform::Registers&) {
            throw HandlerEntered{t.machine.cpu.sp, {t.machine.cpu.cs, t.machine.cpu.ip}};
        });
        try {
            t.CallFromScript(row.failure, [&] { RaiseError(static_cast<RunError>(row.code)); });
            ADD_FAILURE() << row.name << ": the handler was not entered";
        } catch (const HandlerEntered& entered) {
            EXPECT_EQ(entered.stackPointer, row.frameMark) << row.name;
            EXPECT_EQ(entered.at, (FarAddress{kScript, kHandler})) << row.name;
        }
        EXPECT_EQ(error.errorCode, row.code) << row.name;
        EXPECT_EQ(error.errorPosition, row.failure) << row.name;
        EXPECT_EQ(error.errorLine, row.line) << row.name;
        EXPECT_EQ(error.inHandler, 1) << row.name;
        EXPECT_EQ(error.subroutineDepth, row.subroutineDepth) << row.name;
        EXPECT_EQ(t.Row(2), "") << row.name << ": nothing is reported";
    }
}

TEST(ErrorsTest, AnErrorInsideTheUserHandlerIsReportedAtOnce) {
    StartedRuntime t;
    WriteLineTable(t, true);
    t.rt.frame.error.userHandler = kHandler;
    t.rt.frame.error.inHandler = 1;
    EXPECT_THROW(t.CallFromScript(0x0039, [] { RaiseError(RunError::BadFileMode); }), platform::ProgramTerminated);
    EXPECT_EQ(t.Row(2), "Bad file mode in line 10");
}

TEST(ErrorsTest, AnErrorRaisedWhileTheReportOrTheEndRunsIsAPlatformFault) {
    struct Row {
        const char* name;
        uint8_t vector;  // pointed at the overflow hook, as a picture can
        const char* fault;
    };
    const Row rows[] = {
        {"the report's output", 0x10, "\"Overflow\" was raised while \"File not found\" was being handled"},
        {"the end's way back to DOS", 0x20, "\"Overflow\" was raised while \"File not found\" was being handled"},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        WriteLineTable(t, true);
        t.machine.SetVector(row.vector, EntryAddress(StartedRuntime::kLoadSegment, RuntimeEntry::OverflowHook));
        try {
            t.CallFromScript(0x0039, [] { RaiseError(RunError::FileNotFound); });
            ADD_FAILURE() << row.name << ": no fault";
        } catch (const platform::PlatformFault& fault) {
            EXPECT_STREQ(fault.what(), row.fault) << row.name;
        }
    }
}

TEST(ErrorsTest, DivideErrorsAndOverflowsFailWhereTheProcessorWas) {
    struct Row {
        const char* name;
        uint8_t vector;
        uint16_t at;  // where the processor was in the script's code
        const char* report;
    };
    const Row rows[] = {
        {"a divide error", 0x00, 0x0066, "Division by zero in line 20"},
        {"an overflow trap", 0x04, 0x0080, "Overflow in line 25"},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        WriteLineTable(t, true);
        // The failure position is the interrupt's return address, not the service's.
        EXPECT_THROW(t.CallFromScript(0x0039,
                                      [&] {
                                          t.machine.cpu.cs = kScript;
                                          t.machine.cpu.ip = row.at;
                                          t.machine.Interrupt(row.vector);
                                      }),
                     platform::ProgramTerminated)
            << row.name;
        EXPECT_EQ(t.Row(2), row.report) << row.name;
    }
}

TEST(ErrorsTest, ACriticalErrorEndsTheDosCallWithItsMessageAndDosAsksNothing) {
    struct Row {
        const char* name;
        uint16_t di;  // DOS's error code in the low byte
        const char* report;
    };
    const Row rows[] = {
        {"write-protected", 0x0000, "Disk Write Protect in line 10"},
        {"drive not ready", 0x0002, "Disk not Ready in line 10"},
        {"general failure", 0x000C, "Disk Media Error in line 10"},
        {"only the low byte counts", 0x1302, "Disk not Ready in line 10"},
    };
    for (const Row& row : rows) {
        StartedRuntime t;
        WriteLineTable(t, true);
        platform::Machine& m = t.machine;
        // A DOS call that meets a disk failure, as DOS's file calls do.
        bool dosCarriedOn = false;
        m.RegisterRoutine({0x0070, 0x0400}, "a DOS file call", [&](platform::Registers&) {
            platform::Registers r;
            r.set_ah(0x39);  // reading, data area, retry and fail allowed
            r.di = row.di;
            m.Interrupt(0x24, r);
            dosCarriedOn = true;  // DOS would now ask "Abort, Retry, Fail?"
        });
        m.SetVector(0x61, {0x0070, 0x0400});
        bool serviceCarriedOn = false;
        EXPECT_THROW(t.CallFromScript(0x0039,
                                      [&] {
                                          m.Interrupt(0x61);
                                          serviceCarriedOn = true;
                                      }),
                     platform::ProgramTerminated)
            << row.name;
        EXPECT_FALSE(dosCarriedOn) << row.name << ": the hook never returns into DOS";
        EXPECT_FALSE(serviceCarriedOn) << row.name << ": nor into the service";
        EXPECT_EQ(t.Row(2), row.report) << row.name;
        EXPECT_EQ(t.EndStatus(), low_memory::kEndStatusError) << row.name;
    }
}

TEST(ErrorsTest, TheBreakHookSilencesTheToneAndNotesTheBreak) {
    StartedRuntime t;
    platform::Machine& m = t.machine;
    console::Beep(t.rt);
    ASSERT_TRUE(m.speaker.Playing());
    const FarAddress previousBreakHandler = m.memory.ReadFar(0, low_memory::kSavedBreakVector);
    bool previousHandlerCalled = false;
    m.RegisterRoutine(previousBreakHandler, "the break handler found at start",
                      [&](platform::Registers&) { previousHandlerCalled = true; });
    m.Interrupt(0x1B);
    EXPECT_FALSE(m.speaker.Playing());
    EXPECT_EQ(m.Vector(0x08), m.Vector(low_memory::kStartTimerSlot));
    EXPECT_EQ(t.rt.keyboard.breakFlag, 0xFF);
    EXPECT_FALSE(previousHandlerCalled);
    EXPECT_EQ(t.Row(2), "") << "nothing is printed until the break is acted on";
}

}  // namespace
}  // namespace frame
