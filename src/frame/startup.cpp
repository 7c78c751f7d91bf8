#include <algorithm>

#include "console/screen.h"
#include "files/file_layer.h"
#include "frame/frame.h"
#include "frame/private/errors.h"
#include "platform/bios_data_area.h"
#include "platform/pc_keys.h"
#include "platform/vectors.h"
#include "runtime/code_layout.h"
#include "runtime/low_memory.h"
#include "runtime/script_header.h"

namespace frame {

using runtime::EntryAddress;
using runtime::EventTraps;
using runtime::HeaderWord;
using runtime::Runtime;
using runtime::RuntimeEntry;
using runtime::RuntimeFrame;
namespace {

using platform::FarAddress;
using platform::Machine;
using platform::Memory;
namespace vector = platform::vector;

constexpr uint16_t kStringSpaceStart = 0x0940;
constexpr uint16_t kFullSegmentParagraphs = 0x1000;

// The scan codes a key trap can claim: F1-F10, then the cursor keys.
constexpr uint8_t kFirstFunctionScan = platform::pc_key::FunctionKey(1).scan;
constexpr uint8_t kLastFunctionScan = platform::pc_key::FunctionKey(platform::pc_key::kFunctionKeys).scan;
constexpr uint8_t kCursorScans[4] = {platform::pc_key::kUp.scan, platform::pc_key::kLeft.scan,
                                     platform::pc_key::kRight.scan, platform::pc_key::kDown.scan};
constexpr uint8_t kTrapEnabled = 0x01;
constexpr uint8_t kTrapPending = 0x04;

std::optional<int> TrapEntryForScan(uint8_t scan) {
    if (scan >= kFirstFunctionScan && scan <= kLastFunctionScan) {
        return EventTraps::kFirstFunctionKey + (scan - kFirstFunctionScan);
    }
    for (int i = 0; i < 4; ++i) {
        if (kCursorScans[i] == scan) return EventTraps::kFirstCursorKey + i;
    }
    return std::nullopt;
}

}  // namespace

void StartupStub(Runtime& rt) {
    Machine& m = rt.machine;
    const uint16_t psp = m.cpu.es;
    const uint16_t memoryTop = m.memory.Read16(psp, 2);
    const uint16_t endParagraph = static_cast<uint16_t>(memoryTop - 0x10);

    const uint16_t dataGroup = static_cast<uint16_t>(rt.loadSegment + runtime::program_layout::kDataGroup);
    const uint16_t constants = static_cast<uint16_t>(rt.loadSegment + runtime::program_layout::kConstants);
    for (uint16_t i = 0; i < runtime::program_layout::kConstantsBytes; ++i) {
        m.memory.Write8(dataGroup, static_cast<uint16_t>(runtime::program_layout::kConstantsInData + i),
                        m.memory.Read8(constants, i));
    }
    const uint16_t paragraphs = std::min<uint16_t>(static_cast<uint16_t>(m.cpu.ss - dataGroup), kFullSegmentParagraphs);
    RuntimeStart(rt, paragraphs, constants, psp, endParagraph);
}

void RuntimeStart(Runtime& rt, uint16_t dataGroupParagraphs, uint16_t target, uint16_t psp, uint16_t endParagraph) {
    Machine& m = rt.machine;
    Memory& mem = m.memory;
    RuntimeFrame& f = rt.frame;

    // The data group moves down over the constants and the stub, which are done with.
    const uint16_t dataGroup = static_cast<uint16_t>(rt.loadSegment + runtime::program_layout::kDataGroup);
    mem.Move(Memory::Linear(target, 0), Memory::Linear(dataGroup, 0), uint32_t{dataGroupParagraphs} * 16);
    m.cpu.ds = target;

    // The final segment ends at the end paragraph and is at most 64 KB; its stack
    // starts empty at the top, with the script's return moved onto it.
    const uint16_t paragraphs = std::min<uint16_t>(static_cast<uint16_t>(endParagraph - target),
                                                   kFullSegmentParagraphs);
    const auto finalSegment = static_cast<uint16_t>(endParagraph - paragraphs);
    const auto top = static_cast<uint16_t>(uint32_t{paragraphs} * 16);
    const FarAddress scriptReturn = m.PopFar();
    m.cpu.ss = finalSegment;
    m.cpu.sp = top;
    m.PushFar(scriptReturn);

    // Everything below the stack area moves up into the final segment.
    mem.Move(Memory::Linear(finalSegment, 0), Memory::Linear(target, 0),
             static_cast<uint16_t>(top - runtime::program_layout::kStackBytes));
    m.cpu.ds = finalSegment;
    m.cpu.es = finalSegment;

    // The frame.
    f.dataSegment = finalSegment;
    f.pspSegment = psp;
    f.stringSpaceEnd = static_cast<uint16_t>(top - 0x201);
    f.stringSpaceStart = kStringSpaceStart;
    f.segmentEnd = endParagraph;
    f.stackTop = top;
    f.scriptHeader = {scriptReturn.segment,
                      static_cast<uint16_t>(scriptReturn.offset - runtime::kHeaderBeforeFirstReturn)};
    f.errorVector = DispatchError;

    // The script's data, found through its header.
    const FarAddress header = f.scriptHeader;
    const auto headerWord = [&](HeaderWord word) { return runtime::ReadHeaderWord(mem, header, word); };
    const uint16_t clearStart = headerWord(HeaderWord::ClearStart);
    for (uint16_t i = 0; i < headerWord(HeaderWord::ClearBytes); ++i) {
        mem.Write8(finalSegment, static_cast<uint16_t>(clearStart + i), 0);
    }
    for (uint16_t at = headerWord(HeaderWord::VariablesStart); at < headerWord(HeaderWord::VariablesEnd); ++at) {
        mem.Write8(finalSegment, at, 0);
    }
    f.error = {};
    f.currentOutput = 0;

    // String space would be one free block here; nothing in this program uses it.

    // The screen's first steps: the text mode set and the cursor hidden.
    console::InitScreen(rt);

    // Hooks, with interrupts off while vectors change.
    m.DisableInterrupts();
    mem.Write16(0, runtime::low_memory::kDataSegment, finalSegment);
    f.savedDivideVector = m.Vector(vector::kDivideError);
    f.savedOverflowVector = m.Vector(vector::kOverflow);
    // The breakpoint vector is kept as well, though only the event traps replace it,
    // so that every end gives back the vector this program found.
    f.savedBreakpointVector = m.Vector(vector::kBreakpoint);
    m.SetVector(vector::kDivideError, EntryAddress(rt.loadSegment, RuntimeEntry::DivideErrorHook));
    m.SetVector(vector::kOverflow, EntryAddress(rt.loadSegment, RuntimeEntry::OverflowHook));
    mem.Write16(0, runtime::low_memory::kSavedEquipment,
                mem.Read16(platform::bda::kSegment, platform::bda::kEquipment));
    mem.Write16(0, runtime::low_memory::kSavedPostWord, mem.Read16(platform::bda::kSegment, platform::bda::kPostWord));
    mem.WriteFar(0, runtime::low_memory::kSavedCriticalVector, m.Vector(vector::kCriticalError));
    mem.WriteFar(0, runtime::low_memory::kSavedBreakVector, m.Vector(vector::kCtrlBreak));
    mem.WriteFar(0, runtime::low_memory::kSavedTickVector, m.Vector(vector::kUserTick));
    m.SetVector(runtime::low_memory::kStartKeyboardSlot, m.Vector(vector::kKeyboard));
    m.SetVector(vector::kCriticalError, EntryAddress(rt.loadSegment, RuntimeEntry::CriticalErrorHook));
    m.SetVector(vector::kCtrlBreak, EntryAddress(rt.loadSegment, RuntimeEntry::BreakHook));
    m.SetVector(vector::kUserTick, EntryAddress(rt.loadSegment, RuntimeEntry::TickHook));
    m.SetVector(runtime::low_memory::kStartTimerSlot, m.Vector(vector::kTimer));

    // Interrupts on; no tone waiting or sounding; the screen cleared.
    m.EnableInterrupts();
    rt.tone = {};
    console::ClearScreen(rt);

    // The devices decide once whether they are there.
    files::StartDevices(rt);

    // Memory services that take an address work in the data segment.
    f.currentSegment = finalSegment;
}

void ProgramStart(Runtime& rt) {
    rt.frame.conventionLevel = 5;
    // The stack as the script had it before its far call pushed the return.
    rt.frame.frameMark = static_cast<uint16_t>(rt.machine.cpu.sp + 4);
}

void InitEventTraps(Runtime& rt) {
    Machine& m = rt.machine;
    rt.traps.table = {};
    rt.traps.pendingCount = 0;
    rt.traps.queue = {};
    rt.traps.descriptor = {EventTraps::kQueueBytes, 0, EventTraps::kQueueBytes, 0, 0, 0};
    m.DisableInterrupts();
    m.SetVector(vector::kBreakpoint, EntryAddress(rt.loadSegment, RuntimeEntry::MarkerHandler));
    m.SetVector(vector::kKeyboard, EntryAddress(rt.loadSegment, RuntimeEntry::KeyboardHook));
    m.EnableInterrupts();
}

// A marker hands a pending event to its trap handler, except while a user error handler
// runs. Nothing in this program arms a trap, so no event is ever pending and every
// marker returns at once.
void MarkerHandler(Runtime&) {}

// The hooks reach the run-time's state through their Runtime, which stands for the
// data segment that the real hooks find through 0000:0510.
void KeyboardHook(Runtime& rt) {
    Machine& m = rt.machine;
    m.EnableInterrupts();
    // Reading port 60h does not take the key; the handler found at start reads it again.
    const uint8_t scan = m.In(platform::port::kKeyboardData);
    if (const auto entry = TrapEntryForScan(scan); entry && (rt.traps.table[*entry].state & kTrapEnabled)) {
        // A trapped key becomes a pending event and goes no further.
        rt.traps.table[*entry].state |= kTrapPending;
        ++rt.traps.pendingCount;
        const uint8_t control = m.In(platform::port::kSystemControl);
        m.Out(platform::port::kSystemControl, control | platform::SystemControlPort::kKeyboardAcknowledge);
        m.Out(platform::port::kSystemControl, control);
        m.Out(platform::port::kPicCommand, platform::Pic::kEndOfInterrupt);
        return;
    }
    m.Interrupt(runtime::low_memory::kStartKeyboardSlot);
}

// Neither of the two tick services is ever armed in this program, and the tick is
// not passed on to the INT 1Ch handler that was there before.
void TickHook(Runtime&) {}

}  // namespace frame
