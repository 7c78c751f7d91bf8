#include "console/screen.h"
#include "files/file_layer.h"
#include "frame/frame.h"
#include "frame/private/errors.h"
#include "platform/bios_calls.h"
#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "platform/vectors.h"
#include "runtime/low_memory.h"

namespace frame {

using runtime::EndKind;
using runtime::RunError;
using runtime::Runtime;
namespace {

using platform::Machine;
using platform::Memory;
namespace bda = platform::bda;
namespace vector = platform::vector;

// Port 21h bits 3 and 4: IRQ 3 and IRQ 4, the serial ports.
constexpr uint8_t kSerialLines = 0x18;

[[noreturn]] void CloseAndEnd(Runtime& rt, EndKind kind, uint8_t endStatus) {
    console::ReportNewLine(rt);
    files::CloseAllFiles(rt);
    files::EndDevices(rt);
    RestoreMachine(rt, kind, endStatus);
    ExitToDos(rt);
}

}  // namespace

void EndProgram(Runtime& rt) { CloseAndEnd(rt, EndKind::Normal, runtime::low_memory::kEndStatusNormal); }

void EndAfterError(Runtime& rt) { CloseAndEnd(rt, EndKind::AfterError, runtime::low_memory::kEndStatusError); }

void ImplicitEnd(Runtime& rt, platform::FarAddress returnPosition) {
    if (rt.frame.error.inHandler) {
        // A user error handler ran off the end of the script: "No RESUME", reported
        // at once, without a dispatch.
        ReportError(rt, RunError::NoResume, returnPosition);
    }
    EndProgram(rt);
}

void RestoreMachine(Runtime& rt, EndKind kind, uint8_t endStatus) {
    Machine& m = rt.machine;
    Memory& mem = m.memory;
    console::ConsoleState& screen = rt.console;

    // A program that switched adapters leaves a different equipment word: then the
    // start mode must be set again whatever the end.
    const uint16_t savedEquipment = mem.Read16(0, runtime::low_memory::kSavedEquipment);
    const bool equipmentChanged = mem.Read16(bda::kSegment, bda::kEquipment) != savedEquipment;
    mem.Write16(bda::kSegment, bda::kEquipment, savedEquipment);
    // The function-key line would be turned off here; nothing in this program shows it.
    const uint8_t modeInUse = screen.mode;
    screen.mode = screen.startMode;
    // After an error or a break the mode stays, so that the message stays on the screen.
    if (equipmentChanged || (kind == EndKind::Normal && modeInUse != screen.startMode)) {
        platform::int10::SetVideoMode(m, screen.startMode);
        console::SetCursor(rt, 1, 1);
    }
    mem.Write8(0, runtime::low_memory::kEndStatus, endStatus);
    StopSound(rt);
    // DOS gets the usual cursor of the mode back, visible.
    console::SetStartCursorLines(rt);
    console::ShowCursor(rt);
    // The serial lines are masked and everything start-up saved goes back, with
    // interrupts off while the vectors change.
    m.DisableInterrupts();
    m.Out(platform::port::kPicMask, m.In(platform::port::kPicMask) | kSerialLines);
    mem.Write16(bda::kSegment, bda::kEquipment, mem.Read16(0, runtime::low_memory::kSavedEquipment));
    mem.Write16(bda::kSegment, bda::kPostWord, mem.Read16(0, runtime::low_memory::kSavedPostWord));
    m.SetVector(vector::kCriticalError, mem.ReadFar(0, runtime::low_memory::kSavedCriticalVector));
    m.SetVector(vector::kCtrlBreak, mem.ReadFar(0, runtime::low_memory::kSavedBreakVector));
    m.SetVector(vector::kUserTick, mem.ReadFar(0, runtime::low_memory::kSavedTickVector));
    m.SetVector(vector::kKeyboard, m.Vector(runtime::low_memory::kStartKeyboardSlot));
    m.SetVector(vector::kDivideError, rt.frame.savedDivideVector);
    m.SetVector(vector::kOverflow, rt.frame.savedOverflowVector);
    m.SetVector(vector::kBreakpoint, rt.frame.savedBreakpointVector);
    m.EnableInterrupts();
}

void ExitToDos(Runtime& rt) {
    rt.machine.Execute({rt.frame.pspSegment, 0});
    throw platform::PlatformFault("the terminate entry of the program segment prefix returned");
}

void StopSound(Runtime& rt) {
    Machine& m = rt.machine;
    m.DisableInterrupts();
    rt.tone.waiting = false;
    m.Out(platform::port::kSystemControl,
          m.In(platform::port::kSystemControl) & ~platform::SystemControlPort::kSpeakerOn);
    m.SetVector(vector::kTimer, m.Vector(runtime::low_memory::kStartTimerSlot));
    m.Out(platform::port::kTimer0, 0);
    m.Out(platform::port::kTimer0, 0);
    rt.tone.ticksLeft = 0;
    m.EnableInterrupts();
}

}  // namespace frame
