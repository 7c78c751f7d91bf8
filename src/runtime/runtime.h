#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "runtime/console_state.h"
#include "runtime/file_state.h"
#include "runtime/run_error.h"

namespace runtime {

// What the run-time notes of an error for a user error handler.
struct ErrorState {
    uint16_t userHandler = 0;  // offset of the handler in the script's code; 0 = none
    uint8_t inHandler = 0;
    uint16_t errorCode = 0;
    uint16_t errorPosition = 0;
    uint16_t errorLine = 0;
    uint16_t subroutineDepth = 0;
};

// The run-time's frame state.
struct RuntimeFrame {
    platform::FarAddress scriptHeader;
    uint16_t pspSegment = 0;
    uint16_t stackTop = 0;  // stack position when the stack is empty
    uint16_t stringSpaceStart = 0;
    uint16_t stringSpaceEnd = 0;
    uint16_t segmentEnd = 0;  // paragraph that ends the segment
    ErrorRoutine errorVector = nullptr;
    uint16_t statementMark = 0;  // stack position at entry of the current service
    uint16_t frameMark = 0;      // stack position of the script's frame
    uint8_t conventionLevel = 0;
    uint16_t currentSegment = 0;
    ErrorState error;
    uint8_t currentOutput = 0;  // 0: the console
    uint16_t dataSegment = 0;
    // Vectors start-up replaces that have no slot in low memory.
    platform::FarAddress savedDivideVector;
    platform::FarAddress savedOverflowVector;
    platform::FarAddress savedBreakpointVector;
};

// The event-trap module's table and queue. Nothing in this program arms a trap, so
// all of it stays zero; the statement marker and the keyboard hook still test it.
struct EventTraps {
    struct Entry {
        uint8_t state = 0;  // bit 0 enabled, bit 1 held, bit 2 pending
        platform::FarAddress handler;
    };
    struct QueueDescriptor {
        uint16_t bufferEnd = 0, bufferStart = 0, capacity = 0, count = 0, readPosition = 0, writePosition = 0;
    };
    static constexpr int kEntries = 21;
    static constexpr int kFirstFunctionKey = 3;  // F1-F10 are entries 3-12
    static constexpr int kFirstCursorKey = 13;   // up, left, right, down are 13-16
    static constexpr uint16_t kQueueBytes = 42;

    std::array<Entry, kEntries> table{};
    uint8_t pendingCount = 0;
    std::array<uint8_t, kQueueBytes> queue{};
    QueueDescriptor descriptor;
};

// The routines the frame installs for the services. A service reaches the end of the
// program, and the file layer above it, only through these, as the program reaches
// the BIOS only through the vector table. The error routine is the frame's
// errorVector.
struct FrameRoutines {
    // "*Break*" and the end after an error. Never returns.
    void (*breakStop)(Runtime& rt) = nullptr;
    // Silences the speaker and puts the timer back at the standard tick rate.
    void (*stopSound)(Runtime& rt) = nullptr;
    // The output sink for a current output other than the console: one character, and
    // the end of a line, to the file or device open as `number`.
    void (*fileCharacter)(Runtime& rt, uint8_t number, uint8_t code) = nullptr;
    void (*fileNewLine)(Runtime& rt, uint8_t number) = nullptr;
};

enum class EndKind : uint8_t { Normal, AfterError };

// All run-time state of one run of the program, with the machine it runs on.
struct Runtime {
    Runtime(platform::Machine& machine, uint16_t loadSegment) : machine(machine), loadSegment(loadSegment) {}

    platform::Machine& machine;
    uint16_t loadSegment;
    RuntimeFrame frame;
    FrameRoutines routines;
    EventTraps traps;
    console::ConsoleState console;
    console::ArgumentList cursorArguments;
    console::ToneState tone;
    console::KeyboardState keyboard;
    console::EditorPositions editorPositions;
    console::LineEditorState editor;
    console::PromptedInputState input;
    files::FileLayerState files;
};

}  // namespace runtime

namespace runtime {

// The services' calls into the frame, each through the routine installed for it.
[[noreturn]] void CallBreakStop(Runtime& rt);
void CallStopSound(Runtime& rt);
// One character, or the end of a line, to the current output file or device.
void PutFileCharacter(Runtime& rt, uint8_t code);
void PutFileNewLine(Runtime& rt);

}  // namespace runtime
