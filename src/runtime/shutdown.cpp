#include "console/screen.h"
#include "image/file_layer.h"
#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "runtime/errors.h"
#include "runtime/frame.h"
#include "runtime/low_memory.h"

namespace runtime {
namespace {

using platform::Machine;
using platform::Memory;
namespace bda = platform::bda;

// Port 21h bits 3 and 4: IRQ 3 and IRQ 4, the serial ports.
constexpr uint8_t kSerialLines = 0x18;

[[noreturn]] void CloseAndEnd(Runtime& rt, EndKind kind, uint8_t endStatus) {
    console::ReportNewLine(rt);
    image::CloseAllFiles(rt);
    image::EndDevices(rt);
    RestoreMachine(rt, kind, endStatus);
    ExitToDos(rt);
}

}  // namespace

void EndProgram(Runtime& rt) { CloseAndEnd(rt, EndKind::Normal, low_memory::kEndStatusNormal); }

void EndAfterError(Runtime& rt) { CloseAndEnd(rt, EndKind::AfterError, low_memory::kEndStatusError); }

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

    // 1.
    const uint16_t savedEquipment = mem.Read16(0, low_memory::kSavedEquipment);
    const bool equipmentChanged = mem.Read16(bda::kSegment, bda::kEquipment) != savedEquipment;
    mem.Write16(bda::kSegment, bda::kEquipment, savedEquipment);
    // 2. The function-key line is never shown in this program.
    // 3.
    const uint8_t modeInUse = screen.mode;
    screen.mode = screen.startMode;
    // 4. After an error the mode stays, so that the message stays on the screen.
    if (equipmentChanged || (kind == EndKind::Normal && modeInUse != screen.startMode)) {
        platform::Registers r;
        r.ax = screen.startMode;  // AH=00h: set video mode
        m.Interrupt(0x10, r);
        r = {};
        r.set_ah(0x02);  // set cursor position: row 1, column 1
        r.set_bh(screen.activePage);
        m.Interrupt(0x10, r);
        screen.row = 1;
        screen.column = 1;
    }
    // 5.
    mem.Write8(0, low_memory::kEndStatus, endStatus);
    // 6.
    StopSound(rt);
    // 7.
    const bool monochrome = screen.startMode == 7;
    screen.cursorStart = monochrome ? 11 : 6;
    screen.cursorStop = monochrome ? 12 : 7;
    console::ShowCursor(rt);
    // 8.
    m.DisableInterrupts();
    m.Out(platform::port::kPicMask, m.In(platform::port::kPicMask) | kSerialLines);
    mem.Write16(bda::kSegment, bda::kEquipment, mem.Read16(0, low_memory::kSavedEquipment));
    mem.Write16(bda::kSegment, bda::kPostWord, mem.Read16(0, low_memory::kSavedPostWord));
    m.SetVector(0x24, mem.ReadFar(0, low_memory::kSavedCriticalVector));
    m.SetVector(0x1B, mem.ReadFar(0, low_memory::kSavedBreakVector));
    m.SetVector(0x1C, mem.ReadFar(0, low_memory::kSavedTickVector));
    m.SetVector(0x09, m.Vector(low_memory::kStartKeyboardSlot));
    m.SetVector(0x00, rt.frame.savedDivideVector);
    m.SetVector(0x04, rt.frame.savedOverflowVector);
    m.SetVector(0x03, rt.frame.savedBreakpointVector);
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
    m.SetVector(0x08, m.Vector(low_memory::kStartTimerSlot));
    m.Out(platform::port::kTimer0, 0);
    m.Out(platform::port::kTimer0, 0);
    rt.tone.ticksLeft = 0;
    m.EnableInterrupts();
}

}  // namespace runtime
