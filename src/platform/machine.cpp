#include "platform/machine.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

#include "platform/fault.h"
#include "platform/vectors.h"

namespace platform {
namespace {

constexpr uint16_t kInterruptFlag = 0x0200;
constexpr uint16_t kReservedFlag = 0x0002;  // always reads as 1 on the 8086
constexpr uint8_t kIntInstruction = 0xCD;

std::string Hex(FarAddress a) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", a.segment, a.offset);
    return text;
}

// Processor time the host has given this process. It stands still while the process
// waits or is stopped, so that a bound on it measures work alone, however busy the
// host is with others.
std::chrono::nanoseconds HostProcessorTime() {
    timespec now{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Counts a nested interrupt for as long as it runs, however it ends.
class Nesting {
public:
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& depth_;
};

}  // namespace

Machine::Machine(const MachineConfig& config, Clock& clock, Host& host)
    : bios(*this), dos(*this), config_(config), clock_(clock), host_(host) {
    bios.Install();
    dos.Install();
}

void Machine::RegisterRoutine(FarAddress at, std::string name, Routine routine, TickEffect tickEffect) {
    routines_[Memory::Linear(at)] = Entry{std::move(name), std::move(routine), tickEffect};
}

void Machine::UnregisterRoutines(uint32_t linearBegin, uint32_t linearEnd) {
    std::erase_if(routines_, [&](const auto& item) { return item.first >= linearBegin && item.first < linearEnd; });
}

bool Machine::HasRoutine(FarAddress at) const { return routines_.contains(Memory::Linear(at)); }

std::string Machine::RoutineName(FarAddress at) const {
    const auto found = routines_.find(Memory::Linear(at));
    return found == routines_.end() ? std::string{} : found->second.name;
}

FarAddress Machine::Vector(uint8_t number) const { return memory.ReadFar(0, static_cast<uint16_t>(number * 4)); }

void Machine::SetVector(uint8_t number, FarAddress target) {
    memory.WriteFar(0, static_cast<uint16_t>(number * 4), target);
}

void Machine::Interrupt(uint8_t number, Registers& registers) {
    Poll();
    RunInterrupt(number, registers);
}

void Machine::Interrupt(uint8_t number) {
    Registers registers;
    Interrupt(number, registers);
}

void Machine::RunInterrupt(uint8_t number, Registers& registers) {
    const FarAddress target = Vector(number);
    const auto found = routines_.find(Memory::Linear(target));
    if (found == routines_.end()) {
        char text[96];
        std::snprintf(text, sizeof text, "INT %02Xh: its vector %s points at no code", number, Hex(target).c_str());
        throw PlatformFault(text);
    }
    if (nestedInterrupts_ == kMostNestedInterrupts) {
        char text[160];
        std::snprintf(text, sizeof text, "interrupts nested more than %d deep: INT %02Xh, its vector %s (%s)",
                      kMostNestedInterrupts, number, Hex(target).c_str(), found->second.name.c_str());
        throw PlatformFault(text);
    }
    const Nesting nesting(nestedInterrupts_);
    Work(kInterruptCycles);
    // Held by reference: registering more routines keeps it where it is; none is
    // removed while the program runs.
    const Routine& routine = found->second.routine;
    Push16(static_cast<uint16_t>(kReservedFlag | (cpu.interruptFlag ? kInterruptFlag : 0)));
    PushFar({cpu.cs, cpu.ip});
    cpu.interruptFlag = false;
    cpu.cs = target.segment;
    cpu.ip = target.offset;
    routine(registers);
    // IRET
    const FarAddress back = PopFar();
    const uint16_t flags = Pop16();
    cpu.cs = back.segment;
    cpu.ip = back.offset;
    cpu.interruptFlag = (flags & kInterruptFlag) != 0;
}

void Machine::Execute(FarAddress target) {
    const auto found = routines_.find(Memory::Linear(target));
    if (found != routines_.end()) {
        const FarAddress caller{cpu.cs, cpu.ip};
        cpu.cs = target.segment;
        cpu.ip = target.offset;
        Registers registers;
        found->second.routine(registers);
        cpu.cs = caller.segment;
        cpu.ip = caller.offset;
        return;
    }
    if (memory.Read8(target.segment, target.offset) == kIntInstruction) {
        cpu.cs = target.segment;
        cpu.ip = static_cast<uint16_t>(target.offset + 2);
        Interrupt(memory.Read8(target.segment, static_cast<uint16_t>(target.offset + 1)));
        return;
    }
    throw PlatformFault("jump to " + Hex(target) + ", where no code is known");
}

void Machine::Push16(uint16_t value) {
    cpu.sp = static_cast<uint16_t>(cpu.sp - 2);
    memory.Write16(cpu.ss, cpu.sp, value);
}

uint16_t Machine::Pop16() {
    const uint16_t value = memory.Read16(cpu.ss, cpu.sp);
    cpu.sp = static_cast<uint16_t>(cpu.sp + 2);
    return value;
}

// A far call pushes the segment first, so the offset lies on top.
void Machine::PushFar(FarAddress address) {
    Push16(address.segment);
    Push16(address.offset);
}

FarAddress Machine::PopFar() {
    const uint16_t offset = Pop16();
    const uint16_t segment = Pop16();
    return {segment, offset};
}

void Machine::EnableInterrupts() { cpu.interruptFlag = true; }

void Machine::Out(uint16_t port, uint8_t value) {
    Work(kPortCycles);
    switch (port) {
        case port::kPicCommand: pic.Command(value); break;
        case port::kPicMask: pic.SetMask(value); break;
        case port::kTimer0:
            // A new count starts the channel afresh: periods of the old one still owed
            // are not delivered.
            pit.WriteData(0, value, Now());
            ticksDue_ = 0;
            break;
        case port::kTimer2:
            pit.WriteData(2, value, Now());
            UpdateSpeaker();
            break;
        case port::kTimerControl: pit.WriteControl(value); break;
        case port::kSystemControl: {
            const bool acknowledge = (value & SystemControlPort::kKeyboardAcknowledge) &&
                                     !(systemControl_ & SystemControlPort::kKeyboardAcknowledge);
            systemControl_ = value;
            if (acknowledge && keyboard.Acknowledge()) {
                pic.Request(1);
                KeyArrived();
            }
            UpdateSpeaker();
            break;
        }
        case port::kAttributeController: attributeController.Write(value); break;
        case port::kSequencerIndex: sequencer.SetIndex(value); break;
        case port::kSequencerData: sequencer.Write(value); break;
        case port::kDacPixelMask: dac.SetPixelMask(value); break;
        case port::kDacReadIndex: dac.SetReadIndex(value); break;
        case port::kDacWriteIndex: dac.SetWriteIndex(value); break;
        case port::kDacData: dac.WriteData(value); break;
        default: break;  // nothing answers on other ports
    }
    Poll();
}

uint8_t Machine::In(uint16_t port) {
    Work(kPortCycles);
    Poll();
    switch (port) {
        case port::kPicMask: return pic.Mask();
        case port::kTimer0: return pit.ReadData(0, Now());
        case port::kTimer2: return pit.ReadData(2, Now());
        case port::kKeyboardData: return keyboard.ReadData();
        case port::kSystemControl: return systemControl_;
        case port::kAttributeController: return attributeController.Index();
        case port::kAttributeData: return attributeController.Read();
        case port::kSequencerIndex: return sequencer.Index();
        case port::kSequencerData: return sequencer.Read();
        case port::kDacPixelMask: return dac.PixelMask();
        case port::kDacReadIndex: return dac.State();
        case port::kDacWriteIndex: return dac.Index();
        case port::kDacData: return dac.ReadData();
        case port::kInputStatusMonochrome:
        case port::kInputStatusColour:
            // The machine keeps no beam of its own, so the status tells of no retrace.
            attributeController.TakeIndexNext();
            return 0x00;
        default: return 0xFF;  // an open bus
    }
}

void Machine::UpdateSpeaker() {
    const bool on = (systemControl_ & SystemControlPort::kSpeakerOn) == SystemControlPort::kSpeakerOn;
    speaker.Update(on, pit.Period(2), pit.Channel2Loads(), Now());
}

bool Machine::Poll() {
    HoldBounds();
    if (work_ >= nextLook_) Look();
    ticksDue_ = std::min(ticksDue_ + pit.TakeTicks(Now()), kTicksCaughtUp);
    bool delivered = false;
    while (cpu.interruptFlag) {
        if (ticksDue_ > 0 && !pic.Requested(0)) {
            pic.Request(0);
            --ticksDue_;
        }
        const auto line = pic.NextDeliverable();
        if (!line) break;
        pic.Acknowledge(*line);
        const uint8_t number = vector::ForLine(*line);
        deliveries_[*line] = {Now(), Vector(number)};
        Registers registers;
        RunInterrupt(number, registers);
        delivered = true;
    }
    return delivered;
}

void Machine::Halt() {
    if (!cpu.interruptFlag) throw PlatformFault("the processor halted with interrupts disabled");
    if (Poll()) return;
    host_.Present(*this);
    for (;;) {
        HoldServiceBound();
        const bool unseen = TicksPassUnseen();
        host_.Wait(*this, WakeUpAt());
        if (unseen) bios.CountTicks(pit.TakeTicks(Now()));
        busySince_.reset();
        if (Poll()) return;
    }
}

std::optional<int> Machine::LongestInService() const {
    std::optional<int> longest;
    for (int line = 0; line < 8; ++line) {
        if (pic.InService(line) && (!longest || deliveries_[line].at < deliveries_[*longest].at)) longest = line;
    }
    return longest;
}

uint64_t Machine::WakeUpAt() const {
    const auto line = LongestInService();
    if (!line) return pit.NextTick();
    return std::min(pit.NextTick(), deliveries_[*line].at + kLongestService);
}

void Machine::HoldServiceBound() const {
    const auto line = LongestInService();
    if (!line || Now() - deliveries_[*line].at < kLongestService) return;
    const Delivery& delivery = deliveries_[*line];
    char text[160];
    std::snprintf(text, sizeof text,
                  "IRQ %d was in service for %llu s of machine time without an end of interrupt: INT %02Xh went to %s",
                  *line, static_cast<unsigned long long>(kLongestService / kPitHz), vector::ForLine(*line),
                  Hex(delivery.vector).c_str());
    std::string message = text;
    if (const std::string routine = RoutineName(delivery.vector); !routine.empty()) message += " (" + routine + ")";
    throw PlatformFault(message);
}

bool Machine::TicksPassUnseen() const {
    if (!bios.KeyAwaited() || speaker.Playing()) return false;
    if (pic.Masked(0) || pic.InService() != 0) return false;
    if (Vector(vector::kTimer) != Bios::kTimerEntry) return false;
    const auto userTick = routines_.find(Memory::Linear(Vector(vector::kUserTick)));
    return userTick != routines_.end() && userTick->second.tickEffect == TickEffect::None;
}

void Machine::PressKey(KeyStroke key) {
    KeyArrived();
    // A Ctrl-Break reaches INT 1Bh, never the key buffer.
    if (key.kind != KeyStroke::Kind::CtrlBreak) ++keysPressedNotTaken_;
    if (keyboard.Press(key)) pic.Request(1);
}

void Machine::KeyTaken() {
    if (keysPressedNotTaken_ > 0) {
        --keysPressedNotTaken_;
        untypedKeysSince_.reset();
        return;
    }
    const uint64_t now = Now() + work_;
    if (!untypedKeysSince_) untypedKeysSince_ = now;
    if (now - *untypedKeysSince_ <= kLongestUntypedKeys) return;
    throw PlatformFault("the program took keys nobody typed for more than " +
                        std::to_string(kLongestUntypedKeys / kPitHz) + " s of machine time");
}

void Machine::HoldBounds() {
    const auto& bound = config_.runaway.cyclesSinceKey;
    if (bound && (Now() - lastKey_.clock) + (work_ - lastKey_.work) > *bound) {
        throw PlatformFault("the program ran for more than " + std::to_string(*bound / kPitHz) +
                            " s of machine time since the last key");
    }
}

void Machine::Look() {
    nextLook_ = work_ + kLookCycles;
    if (const auto& bound = config_.runaway.busyHostTime) {
        const std::chrono::nanoseconds now = HostProcessorTime();
        if (!busySince_) {
            busySince_ = now;
        } else if (now - *busySince_ > *bound) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*bound).count();
            throw PlatformFault("the program ran for more than " + std::to_string(ms) +
                                " ms of host processor time without waiting");
        }
    }
    host_.Notice(*this);
}

}  // namespace platform
