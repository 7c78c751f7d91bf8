#include "platform/dos.h"

#include <cstdio>
#include <string>

#include "platform/fault.h"
#include "platform/machine.h"
#include "platform/vectors.h"

namespace platform {
namespace {

[[noreturn]] void Unhandled(uint8_t function) {
    char text[64];
    std::snprintf(text, sizeof text, "INT 21h function %02Xh is not provided by this DOS", function);
    throw PlatformFault(text);
}

// What the prefix holds at offset 0: INT 20h, the program's way back to DOS.
constexpr uint8_t kIntInstruction = 0xCD;

}  // namespace

void Dos::Install() {
    machine_.RegisterRoutine(kTerminateEntry, "DOS INT 20h", [this](Registers& r) { Terminate(r); });
    machine_.RegisterRoutine(kServicesEntry, "DOS INT 21h", [this](Registers& r) { Services(r); });
    // Without a handler of the program's, a critical error fails the call that met it.
    machine_.RegisterRoutine(kCriticalErrorEntry, "DOS INT 24h", [](Registers& r) { r.set_al(3); });
    machine_.SetVector(vector::kTerminate, kTerminateEntry);
    machine_.SetVector(vector::kDos, kServicesEntry);
    machine_.SetVector(vector::kCriticalError, kCriticalErrorEntry);
}

uint16_t Dos::MemoryTop() const { return static_cast<uint16_t>(uint32_t{machine_.Config().memoryKb} * 1024 / 16); }

void Dos::Exec(Program& program) {
    Memory& m = machine_.memory;
    const Program::Image image = program.BuildImage();
    const uint16_t load = kPspSegment + kPspParagraphs;
    const uint32_t paragraphs = (static_cast<uint32_t>(image.bytes.size()) + 15) / 16;
    if (load + paragraphs > MemoryTop()) throw PlatformFault("Program too big to fit in memory");

    for (uint16_t offset = 0; offset < kPspParagraphs * 16; ++offset) m.Write8(kPspSegment, offset, 0);
    m.Write8(kPspSegment, 0, kIntInstruction);
    m.Write8(kPspSegment, 1, 0x20);
    m.Write16(kPspSegment, 2, MemoryTop());

    const uint32_t base = Memory::Linear(load, 0);
    m.Write(base, image.bytes);
    for (const uint32_t at : image.relocations) {
        const uint16_t word = static_cast<uint16_t>(m.ReadLinear(base + at) | m.ReadLinear(base + at + 1) << 8);
        const uint16_t relocated = static_cast<uint16_t>(word + load);
        m.WriteLinear(base + at, static_cast<uint8_t>(relocated));
        m.WriteLinear(base + at + 1, static_cast<uint8_t>(relocated >> 8));
    }

    Cpu& cpu = machine_.cpu;
    cpu.ds = cpu.es = kPspSegment;
    cpu.ss = static_cast<uint16_t>(load + image.stack.segment);
    cpu.sp = image.stack.offset;
    cpu.interruptFlag = true;
    program.Install(machine_, load);

    // The program's code goes when its memory is given back, whatever way it ended.
    struct Unload {
        Machine& machine;
        uint32_t begin, end;
        ~Unload() { machine.UnregisterRoutines(begin, end); }
    } unload{machine_, Memory::Linear(kPspSegment, 0), Memory::Linear(MemoryTop(), 0)};
    // And every host file it left open is closed.
    struct CloseFiles {
        FcbFiles& files;
        ~CloseFiles() { files.CloseAll(); }
    } closeFiles{files_};

    try {
        machine_.Execute({static_cast<uint16_t>(load + image.entry.segment), image.entry.offset});
    } catch (const ProgramTerminated&) {
        // The terminate call never returned to the program: its interrupt frame is
        // gone, and DOS goes on with interrupts enabled.
        machine_.cpu.interruptFlag = true;
        return;
    }
    throw PlatformFault("the program returned to DOS without terminating");
}

void Dos::Terminate(Registers&) { throw ProgramTerminated{}; }

void Dos::Services(Registers& r) {
    const uint8_t function = r.ah();
    callLog_.push_back(function);
    if (callObserver_) callObserver_(function);
    switch (function) {
        case 0x0F: files_.OpenFile(r); break;
        case 0x10: files_.CloseFile(r); break;
        case 0x13: files_.DeleteFile(r); break;
        case 0x16: files_.CreateFile(r); break;
        case 0x19: files_.GetCurrentDrive(r); break;
        case 0x1A: files_.SetDiskTransferAddress(r); break;
        case 0x21: files_.RandomRead(r); break;
        case 0x22: files_.RandomWrite(r); break;
        default: Unhandled(function);
    }
}

}  // namespace platform
