#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/keyboard_controller.h"
#include "platform/memory.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/registers.h"
#include "platform/speaker.h"

namespace platform {

// What the machine is fitted with when it starts.
struct MachineConfig {
    uint8_t videoMode = 3;      // the BIOS video mode found at start, 0-7
    uint16_t memoryKb = 640;    // conventional memory, 64-640
    uint8_t printerPorts = 0;   // printer ports listed in the BIOS data area, 0-3
    // Drives A: to Z: as host directories; a drive without one does not exist.
    std::array<std::optional<std::filesystem::path>, 26> drives{};
    uint8_t defaultDrive = 2;   // 0 = A:, so C: is 2
};

// What a routine that INT 1Ch reaches does with the user timer tick. While it does
// nothing with it, the ticks at a key wait change only the time of day, so the machine
// may sleep through them and count them on waking.
enum class TickEffect : uint8_t { Some, None };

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
}  // namespace port

// The least PC that the program needs: memory, processor state, the vector table and
// the routines it points at, the interrupt controller, timer, speaker and keyboard
// controller, the BIOS and DOS. Hardware interrupts are delivered at poll points (every
// port access and every interrupt call) while the interrupt flag is set.
class Machine {
public:
    using Routine = std::function<void(Registers&)>;

    Machine(const MachineConfig& config, Clock& clock, Host& host);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Code addresses. A routine is found by its linear address, as the processor
    // would find the code behind any segment:offset that reaches it.
    void RegisterRoutine(FarAddress at, std::string name, Routine routine,
                         TickEffect tickEffect = TickEffect::Some);
    void UnregisterRoutines(uint32_t linearBegin, uint32_t linearEnd);
    [[nodiscard]] bool HasRoutine(FarAddress at) const;
    [[nodiscard]] std::string RoutineName(FarAddress at) const;

    // The vector table at 0000:0000, four bytes a vector, offset first.
    [[nodiscard]] FarAddress Vector(uint8_t number) const;
    void SetVector(uint8_t number, FarAddress target);

    // INT n: pushes flags and the return address, clears the interrupt flag, runs the
    // routine the vector points at, and returns as IRET does. A vector that points at
    // no routine is a platform fault.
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
    // Returns true when one or more were.
    bool Poll();

    // HLT: shows the screen, then waits on the host until an interrupt has come.
    // Every wait loop of the program goes through here, so a program that polls
    // without pause costs the host nothing.
    void Halt();

    // True while the ticks of the timer change nothing but the time of day: the
    // program waits for a key, which comes from outside rather than from the clock; no
    // tone sounds; IRQ 0 would reach the BIOS's own timer routine at once; and the
    // user tick it raises reaches a routine that does nothing with it. A halted
    // machine then lets its host sleep until the key comes, and counts the ticks that
    // ended meanwhile in one step, as they would have counted one by one.
    [[nodiscard]] bool TicksPassUnseen() const;

    // The host presses a key on the keyboard.
    void PressKey(KeyStroke key);

    [[nodiscard]] uint64_t Now() const { return clock_.Now(); }
    [[nodiscard]] Clock& GetClock() { return clock_; }
    [[nodiscard]] const MachineConfig& Config() const { return config_; }

    Memory memory;
    Cpu cpu;
    Pic pic;
    Pit pit;
    KeyboardController keyboard;
    SpeakerTimeline speaker;
    Bios bios;
    Dos dos;

private:
    struct Entry {
        std::string name;
        Routine routine;
        TickEffect tickEffect = TickEffect::Some;
    };

    void UpdateSpeaker();
    void RunInterrupt(uint8_t number, Registers& registers);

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
};

}  // namespace platform
