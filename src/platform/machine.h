#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/attribute_controller.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dac.h"
#include "platform/dos.h"
#include "platform/font_planes.h"
#include "platform/host.h"
#include "platform/keyboard_controller.h"
#include "platform/memory.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/registers.h"
#include "platform/sequencer.h"
#include "platform/speaker.h"

namespace platform {

// Bounds past which a program that does not end by itself is a platform fault: a
// picture may have loaded over the vector table, the key buffer or the run-time's
// tables and left the program going round for good.
struct RunawayBounds {
    // Machine time (the clock's, and the work counted while it stood still) since a
    // key last reached the keyboard, so that a long input is never a runaway. None at
    // a person's terminal, where a program rightly waits for keys as long as it likes.
    std::optional<uint64_t> cyclesSinceKey = 3600 * kPitHz;
    // Host processor time spent without the machine waiting once. The program's
    // longest stretch of work, loading a 64 KB picture, takes milliseconds. None
    // where the end must not depend on the host's speed.
    std::optional<std::chrono::nanoseconds> busyHostTime = std::chrono::milliseconds(500);
};

// What the machine is fitted with when it starts.
struct MachineConfig {
    uint8_t videoMode = 3;     // the BIOS video mode found at start, 0-7
    uint16_t memoryKb = 640;   // conventional memory, 64-640
    uint8_t printerPorts = 0;  // printer ports listed in the BIOS data area, 0-3
    // What bit 7 of a text attribute does from power-on and after every mode set of
    // the BIOS: blink, as on every PC, or the background's intensity (--ice), as on a
    // machine whose BIOS sets its modes with blinking off. A program may switch it
    // with INT 10h AX=1003h.
    AttributeBit7 attributeBit7 = AttributeBit7::Blink;
    // Drives A: to Z: as host directories; a drive without one does not exist.
    std::array<std::optional<std::filesystem::path>, 26> drives{};
    // Files held in memory on those drives, each in place of its directory's file of
    // the same DOS name.
    std::vector<MemoryFile> memoryFiles{};
    uint8_t defaultDrive = 2;  // 0 = A:, so C: is 2
    RunawayBounds runaway{};
};

// What a routine that INT 1Ch reaches does with the user timer tick. While it does
// nothing with it, the ticks at a key wait change only the time of day, so the machine
// may sleep through them and count them on waking.
enum class TickEffect : uint8_t { Some, None };

// What the machine's own steps cost, in cycles of the timer's input clock: about what
// the 8086 at 4.77 MHz, four processor clocks a cycle, takes for them.
inline constexpr uint64_t kInterruptCycles = 20;  // INT and IRET, some 80 clocks
inline constexpr uint64_t kPortCycles = 3;        // IN or OUT, some 12 clocks
inline constexpr uint64_t kFarCallCycles = 15;    // CALL FAR and RETF, some 60 clocks

// The processor state that the program and its hooks can see. There is no
// instruction decoder: code is C++ registered at far addresses, and cs:ip names the
// routine that runs.
struct Cpu {
    uint16_t cs = 0, ip = 0;
    uint16_t ss = 0, sp = 0;
    uint16_t ds = 0, es = 0;
    uint16_t bp = 0;
    bool interruptFlag = true;
};

// I/O ports of the machine.
namespace port {
inline constexpr uint16_t kPicCommand = 0x20;
inline constexpr uint16_t kPicMask = 0x21;
inline constexpr uint16_t kTimer0 = 0x40;
inline constexpr uint16_t kTimer2 = 0x42;
inline constexpr uint16_t kTimerControl = 0x43;
inline constexpr uint16_t kKeyboardData = 0x60;
inline constexpr uint16_t kSystemControl = 0x61;
inline constexpr uint16_t kInputStatusMonochrome = 0x3BA;
inline constexpr uint16_t kAttributeController = 0x3C0;
inline constexpr uint16_t kAttributeData = 0x3C1;
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
inline constexpr uint16_t kDacPixelMask = 0x3C6;
inline constexpr uint16_t kDacReadIndex = 0x3C7;  // read: the DAC's state
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;
inline constexpr uint16_t kInputStatusColour = 0x3DA;
}  // namespace port

// The least PC that the program needs: memory, processor state, the vector table and
// the routines it points at, the interrupt controller, timer, speaker, keyboard
// controller, the VGA's attribute controller, sequencer, DAC and font plane, the
// BIOS and DOS. Hardware
// interrupts are delivered at poll points (every port access and every interrupt
// call) while the interrupt flag is set.
//
// The machine counts its work: each interrupt and port access, and each step of the
// run-time that tells its cost, takes machine time as the real processor's
// instructions would. The virtual clock moves only while the program waits, so the
// work is what shows that a program which never waits is still running; the bounds
// of RunawayBounds count it.
class Machine {
public:
    using Routine = std::function<void(Registers&)>;

    Machine(const MachineConfig& config, Clock& clock, Host& host);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Code addresses. A routine is found by its linear address, as the processor
    // would find the code behind any segment:offset that reaches it.
    void RegisterRoutine(FarAddress at, std::string name, Routine routine, TickEffect tickEffect = TickEffect::Some);
    void UnregisterRoutines(uint32_t linearBegin, uint32_t linearEnd);
    [[nodiscard]] bool HasRoutine(FarAddress at) const;
    [[nodiscard]] std::string RoutineName(FarAddress at) const;

    // The vector table at 0000:0000, four bytes a vector, offset first.
    [[nodiscard]] FarAddress Vector(uint8_t number) const;
    void SetVector(uint8_t number, FarAddress target);

    // Interrupts nest (a handler's INT, a hardware interrupt while a handler runs) no
    // deeper than this. The program goes some eight deep; a vector table made into a
    // loop would otherwise recurse until the host's stack ran out.
    static constexpr int kMostNestedInterrupts = 32;

    // INT n: pushes flags and the return address, clears the interrupt flag, runs the
    // routine the vector points at, and returns as IRET does. A vector that points at
    // no routine, or an interrupt nested past kMostNestedInterrupts, is a platform
    // fault.
    void Interrupt(uint8_t number, Registers& registers);
    void Interrupt(uint8_t number);
    // A far jump or call to code: runs what is there (only a routine, or an INT
    // instruction in memory, as the terminate entry of the program segment prefix).
    void Execute(FarAddress target);

    // The processor's stack, in memory at ss:sp.
    void Push16(uint16_t value);
    [[nodiscard]] uint16_t Pop16();
    void PushFar(FarAddress address);
    [[nodiscard]] FarAddress PopFar();

    // CLI and STI.
    void DisableInterrupts() { cpu.interruptFlag = false; }
    void EnableInterrupts();

    // I/O ports; each access is a poll point.
    void Out(uint16_t port, uint8_t value);
    [[nodiscard]] uint8_t In(uint16_t port);

    // Delivers every hardware interrupt that is due and may be delivered now.
    // Returns true when one or more were. A poll point is also where the machine
    // holds its runaway bounds and, every millisecond of work, lets the front end
    // notice what came from outside (Host::Notice).
    bool Poll();

    // Work of the run-time's own steps, which have no instructions here to count:
    // `cycles` of machine time.
    void Work(uint64_t cycles) { work_ += cycles; }
    // Cycles of work counted since power-on.
    [[nodiscard]] uint64_t WorkDone() const { return work_; }

    // HLT: shows the screen, then waits on the host until an interrupt has come.
    // Every wait loop of the program goes through here, so a program that polls
    // without pause costs the host nothing. A line held in service past
    // kLongestService meanwhile is a platform fault.
    void Halt();

    // An interrupt line held in service this long while the machine waits has wedged
    // it: the handler that took the line never ended its service, so that neither it
    // nor any line of lower priority can come again (the keyboard's IRQ 1 stays shut
    // behind a timer tick never ended). The real machine hangs; here the run ends.
    // The longest service of a working handler, a timer tick's, takes microseconds.
    static constexpr uint64_t kLongestService = kPitHz;  // a second of machine time

    // True while the ticks of the timer change nothing but the time of day: the
    // program waits for a key, which comes from outside rather than from the clock; no
    // tone sounds; IRQ 0 would reach the BIOS's own timer routine at once; and the
    // user tick it raises reaches a routine that does nothing with it. A halted
    // machine then lets its host sleep until the key comes, and counts the ticks that
    // ended meanwhile in one step, as they would have counted one by one.
    [[nodiscard]] bool TicksPassUnseen() const;

    // The host presses a key on the keyboard.
    void PressKey(KeyStroke key);

    // A program that goes on taking keys nobody typed for this long is a platform
    // fault: a key ring refilled behind the BIOS's back, or an INT 16h vector pointed
    // at code that hands out whatever its registers hold, feeds it keys for good. A
    // few such keys once (a picture loaded over a ring that holds some) are let pass.
    static constexpr uint64_t kLongestUntypedKeys = kPitHz;  // a second of machine time

    // The program took a key from INT 16h AH=00h: counted against the keys pressed,
    // and a platform fault past kLongestUntypedKeys.
    void KeyTaken();

    [[nodiscard]] uint64_t Now() const { return clock_.Now(); }
    [[nodiscard]] Clock& GetClock() { return clock_; }
    [[nodiscard]] const MachineConfig& Config() const { return config_; }

    Memory memory;
    Cpu cpu;
    Pic pic;
    Pit pit;
    KeyboardController keyboard;
    SpeakerTimeline speaker;
    AttributeController attributeController;
    Sequencer sequencer;
    Dac dac;
    FontPlanes fontPlanes;
    Bios bios;
    Dos dos;

private:
    struct Entry {
        std::string name;
        Routine routine;
        TickEffect tickEffect = TickEffect::Some;
    };

    // Where machine time stood when a key last reached the keyboard.
    struct MachineTime {
        uint64_t clock = 0;
        uint64_t work = 0;
    };

    // A hardware interrupt that the machine delivered: when, and where its vector
    // pointed then.
    struct Delivery {
        uint64_t at = 0;
        FarAddress vector;
    };

    void UpdateSpeaker();
    void RunInterrupt(uint8_t number, Registers& registers);
    // The line that has been in service longest, if any is.
    [[nodiscard]] std::optional<int> LongestInService() const;
    // When the host is to wake the halted machine: the next timer tick, or sooner the
    // moment a line has been in service for kLongestService.
    [[nodiscard]] uint64_t WakeUpAt() const;
    void HoldServiceBound() const;
    void KeyArrived() { lastKey_ = {Now(), work_}; }
    // The runaway bounds, and the front end's look at the world.
    void HoldBounds();
    void Look();

    MachineConfig config_;
    Clock& clock_;
    Host& host_;
    std::unordered_map<uint32_t, Entry> routines_;
    // Timer periods that have ended but are not delivered yet. A host that was late to
    // look (a busy machine, a slow terminal) gets them one after another, so that
    // tones and the time of day keep to the wall clock; a longer stall, such as a
    // stopped process, loses the rest, as ticks with interrupts off would be.
    static constexpr uint64_t kTicksCaughtUp = 32;
    uint64_t ticksDue_ = 0;
    uint8_t systemControl_ = 0;
    // Each line's last delivery, which put it in service.
    std::array<Delivery, 8> deliveries_{};

    int nestedInterrupts_ = 0;
    uint64_t work_ = 0;
    MachineTime lastKey_;
    // Keys pressed that the program has not taken yet. Keys a full buffer lost, or a
    // program threw away, stay counted: they excuse as many taken later.
    uint64_t keysPressedNotTaken_ = 0;
    // Machine time (clock and work) at the first key taken that nobody typed since a
    // pressed one was last taken.
    std::optional<uint64_t> untypedKeysSince_;
    // Work between two looks: a millisecond of machine time.
    static constexpr uint64_t kLookCycles = kPitHz / 1000;
    uint64_t nextLook_ = kLookCycles;
    // The host processor time at which the machine was first seen busy since it last
    // waited; none while that is not known yet.
    std::optional<std::chrono::nanoseconds> busySince_;
};

}  // namespace platform
