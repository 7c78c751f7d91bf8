#include "platform/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/bios_calls.h"
#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "platform/vectors.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

constexpr FarAddress kTestRoutine{0x3000, 0x0010};

// A stack somewhere harmless, as a program would have one.
void GiveStack(Machine& m) {
    m.cpu.ss = 0x4000;
    m.cpu.sp = 0x1000;
}

TEST(MachineTest, InterruptRunsTheRoutineTheVectorPointsAt) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    int calls = 0;
    m.RegisterRoutine(kTestRoutine, "test", [&](Registers& r) {
        ++calls;
        EXPECT_FALSE(m.cpu.interruptFlag) << "INT clears the interrupt flag";
        EXPECT_EQ(m.cpu.sp, 0x1000 - 6) << "flags, segment and offset are on the stack";
        r.bx = 0x1234;
    });
    m.SetVector(0x60, kTestRoutine);
    EXPECT_EQ(m.memory.Read16(0, 0x60 * 4), kTestRoutine.offset);
    EXPECT_EQ(m.memory.Read16(0, 0x60 * 4 + 2), kTestRoutine.segment);

    Registers r;
    m.Interrupt(0x60, r);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_TRUE(m.cpu.interruptFlag) << "IRET brings the flag back";
    EXPECT_EQ(m.cpu.sp, 0x1000);
}

TEST(MachineTest, AVectorThatPointsAtNoCodeIsAPlatformFault) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    m.memory.WriteFar(0, 0x10 * 4, {0x1234, 0x5678});  // as a picture loaded over the table would
    try {
        m.Interrupt(0x10);
        FAIL() << "no fault";
    } catch (const PlatformFault& fault) {
        EXPECT_STREQ(fault.what(), "INT 10h: its vector 1234:5678 points at no code");
    }
}

TEST(MachineTest, InterruptsNestedPastTheBoundAreAPlatformFaultThatNamesThem) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    // A handler that raises its own interrupt, as a vector a picture turned back on
    // itself does; `depth` says how deep it goes before it returns.
    int depth = 0;
    int entered = 0;
    m.RegisterRoutine(kTestRoutine, "Recursor", [&](Registers&) {
        ++entered;
        if (entered < depth) m.Interrupt(0x60);
    });
    m.SetVector(0x60, kTestRoutine);

    depth = Machine::kMostNestedInterrupts;
    m.Interrupt(0x60);
    EXPECT_EQ(entered, Machine::kMostNestedInterrupts) << "as deep as the bound is allowed";

    entered = 0;
    depth = 1000;
    try {
        m.Interrupt(0x60);
        FAIL() << "no fault";
    } catch (const PlatformFault& fault) {
        EXPECT_STREQ(fault.what(), "interrupts nested more than 32 deep: INT 60h, its vector 3000:0010 (Recursor)");
    }
    EXPECT_EQ(entered, Machine::kMostNestedInterrupts);

    entered = 0;
    depth = 2;
    m.Interrupt(0x60);
    EXPECT_EQ(entered, 2) << "the count of nested interrupts went back with the fault's unwinding";
}

TEST(MachineTest, ExecuteRunsAnIntInstructionInMemory) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    int calls = 0;
    m.RegisterRoutine(kTestRoutine, "test", [&](Registers&) { ++calls; });
    m.SetVector(0x61, kTestRoutine);
    m.memory.Write8(0x0500, 0, 0xCD);
    m.memory.Write8(0x0500, 1, 0x61);
    m.Execute({0x0500, 0});
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(m.Execute({0x0500, 2}), PlatformFault) << "no code known there";
}

TEST(MachineTest, HaltingWithInterruptsOffIsAPlatformFault) {
    TestMachine t;
    t.machine.DisableInterrupts();
    EXPECT_THROW(t.machine.Halt(), PlatformFault);
}

// Counts what reaches a vector while the machine waits.
struct Counter {
    Counter(Machine& m, uint8_t vector, FarAddress at) {
        m.RegisterRoutine(at, "counter", [this](Registers&) { ++count; });
        m.SetVector(vector, at);
    }
    int count = 0;
};

TEST(MachineTest, TheTimerTicksAtItsProgrammedRateWhileTheMachineWaits) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    Counter user(m, 0x1C, kTestRoutine);
    const uint32_t before = bda::TickCount(m.memory);
    for (int i = 0; i < 10; ++i) m.Halt();
    EXPECT_EQ(bda::TickCount(m.memory) - before, 10u);
    EXPECT_EQ(user.count, 10) << "the BIOS tick calls INT 1Ch";
    EXPECT_EQ(t.clock.Now(), 10u * 65536) << "the standard rate: divisor 65536";

    // Channel 0 at divisor 2048: the next periods are 32 times shorter.
    m.Out(port::kTimer0, 0x00);
    m.Out(port::kTimer0, 0x08);
    const uint64_t start = t.clock.Now();
    for (int i = 0; i < 4; ++i) m.Halt();
    EXPECT_EQ(t.clock.Now() - start, 4u * 2048);
}

TEST(MachineTest, TicksAHostWasLateForAreDeliveredOneAfterAnother) {
    struct Row {
        const char* name;
        uint64_t periodsLate;
        uint32_t ticksDelivered;
    };
    const Row rows[] = {
        {"on time", 1, 1},
        {"five periods late", 5, 5},
        {"a long stall loses all but 32", 1000, 32},
    };
    for (const Row& row : rows) {
        TestMachine t;
        Machine& m = t.machine;
        GiveStack(m);
        t.clock.AdvanceTo(row.periodsLate * 65536);
        m.Poll();
        EXPECT_EQ(bda::TickCount(m.memory), row.ticksDelivered) << row.name;
        EXPECT_EQ(m.pit.NextTick(), (row.periodsLate + 1) * 65536) << row.name;
    }
}

// Points `vector` at a routine of the program's own, which may do anything with what
// it is called for.
void Hook(Machine& m, uint8_t vector) {
    m.RegisterRoutine(kTestRoutine, "hook", [](Registers&) {});
    m.SetVector(vector, kTestRoutine);
}

// INT 16h AH=01h on an empty buffer: the program now waits for a key.
void PollForKey(Machine& m) {
    Registers r;
    r.set_ah(0x01);
    m.Interrupt(0x16, r);
}

TEST(MachineTest, TicksPassUnseenOnlyWhileNothingButTheTimeOfDayCountsThem) {
    struct Row {
        const char* name;
        std::function<void(Machine&)> change;
        bool unseen;
    };
    const Row rows[] = {
        {"waiting for a key", [](Machine&) {}, true},
        {"a key came",
         [](Machine& m) {
             m.PressKey(KeyStroke::Key('a', 0x1E));
             m.Poll();
         },
         false},
        {"a tone sounds",
         [](Machine& m) {
             m.Out(port::kTimerControl, Pit::kControlChannel2);
             m.Out(port::kTimer2, 0xD3);
             m.Out(port::kTimer2, 0x05);
             m.Out(port::kSystemControl, SystemControlPort::kSpeakerOn);
         },
         false},
        {"IRQ 0 masked", [](Machine& m) { m.Out(port::kPicMask, m.pic.Mask() | 0x01); }, false},
        {"a hook on INT 08h", [](Machine& m) { Hook(m, 0x08); }, false},
        {"a user tick routine that counts", [](Machine& m) { Hook(m, 0x1C); }, false},
        {"a user tick vector at no code",
         [](Machine& m) {
             m.SetVector(0x1C, {0x1234, 0x5678});
         },
         false},
    };
    for (const Row& row : rows) {
        TestMachine t;
        Machine& m = t.machine;
        GiveStack(m);
        PollForKey(m);
        row.change(m);
        EXPECT_EQ(m.TicksPassUnseen(), row.unseen) << row.name;
    }
}

// Someone who comes back after ten seconds and presses Enter. While the machine lets
// the ticks pass unseen they are away in one wait; otherwise they wake at every tick.
class ComingBack final : public Host {
public:
    explicit ComingBack(VirtualClock& clock) : clock_(clock) {}
    void Present(const Machine&) override {}
    void Wait(Machine& machine, uint64_t deadline) override {
        ++waits;
        clock_.AdvanceTo(machine.TicksPassUnseen() ? kBack : std::min(deadline, kBack));
        if (clock_.Now() == kBack && machine.keyboard.Idle()) machine.PressKey(KeyStroke::Key('\r', 0x1C));
    }

    static constexpr uint64_t kBack = 10 * kPitHz;
    int waits = 0;

private:
    VirtualClock& clock_;
};

TEST(MachineTest, TicksPassedAsleepCountAsIfTheyHadTicked) {
    struct Run {
        uint32_t tickCount;
        uint8_t midnightFlag;
        int waits;
    };
    // Reads a key through INT 16h AH=00h from a time of day of `start` ticks, with the
    // user tick at the BIOS's own do-nothing routine or at one that counts.
    const auto readKey = [](uint32_t start, bool countUserTicks, int& userTicks) {
        VirtualClock clock;
        ComingBack person(clock);
        Machine m({}, clock, person);
        GiveStack(m);
        bda::SetTickCount(m.memory, start);
        std::optional<Counter> counter;
        if (countUserTicks) counter.emplace(m, 0x1C, kTestRoutine);
        Registers r;
        r.set_ah(0x00);
        m.Interrupt(0x16, r);
        EXPECT_EQ(r.al(), '\r');
        userTicks = counter ? counter->count : 0;
        return Run{bda::TickCount(m.memory), m.memory.Read8(bda::kSegment, bda::kMidnightFlag), person.waits};
    };
    constexpr uint32_t kTicksInTenSeconds = ComingBack::kBack / 65536;  // 182
    for (const uint32_t start : {0u, bda::kTicksPerDay - 50}) {
        int unseen = 0;
        int counted = 0;
        const Run slept = readKey(start, false, unseen);
        const Run ticked = readKey(start, true, counted);
        EXPECT_EQ(slept.tickCount, ticked.tickCount) << "from " << start;
        EXPECT_EQ(slept.tickCount, (start + kTicksInTenSeconds) % bda::kTicksPerDay) << "from " << start;
        EXPECT_EQ(slept.midnightFlag, ticked.midnightFlag) << "from " << start;
        EXPECT_EQ(slept.waits, 1) << "asleep until the key, from " << start;
        EXPECT_EQ(counted, static_cast<int>(kTicksInTenSeconds)) << "every tick reached INT 1Ch, from " << start;
        EXPECT_GT(ticked.waits, counted) << "awake for every tick, from " << start;
    }
}

TEST(MachineTest, InterruptControllerHoldsMaskedLinesAndLinesInService) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    int timer = 0;
    m.RegisterRoutine(kTestRoutine, "timer without EOI", [&](Registers&) { ++timer; });
    m.SetVector(0x08, kTestRoutine);

    m.Out(port::kPicMask, Pic::kBootMask | 0x01);  // IRQ 0 masked
    t.clock.AdvanceTo(m.pit.NextTick());
    m.Poll();
    EXPECT_EQ(timer, 0) << "masked";
    m.Out(port::kPicMask, Pic::kBootMask);
    EXPECT_EQ(timer, 1) << "delivered at the next poll point once unmasked";

    t.clock.AdvanceTo(m.pit.NextTick());
    m.Poll();
    EXPECT_EQ(timer, 1) << "still in service: no end-of-interrupt yet";
    m.Out(port::kPicCommand, Pic::kEndOfInterrupt);
    EXPECT_EQ(timer, 2);

    m.Out(port::kPicCommand, Pic::kEndOfInterrupt);
    t.clock.AdvanceTo(m.pit.NextTick());
    m.DisableInterrupts();
    m.Poll();
    EXPECT_EQ(timer, 2) << "interrupts off";
    m.EnableInterrupts();
    m.Poll();
    EXPECT_EQ(timer, 3);
}

// A front end that moves the clock to each deadline and ends the service of the line
// in service at `endAt`, for a handler that took that long to end it.
class LateEndOfInterrupt final : public Host {
public:
    explicit LateEndOfInterrupt(VirtualClock& clock) : clock_(clock) {}
    void Present(const Machine&) override {}
    void Wait(Machine& machine, uint64_t deadline) override {
        clock_.AdvanceTo(endAt ? std::min(deadline, *endAt) : deadline);
        if (endAt && clock_.Now() == *endAt) {
            endAt.reset();
            machine.Out(port::kPicCommand, Pic::kEndOfInterrupt);
        }
    }
    std::optional<uint64_t> endAt;

private:
    VirtualClock& clock_;
};

TEST(MachineTest, ALineHeldInServiceForASecondWhileTheMachineWaitsIsAPlatformFault) {
    constexpr uint64_t kSecond = Machine::kLongestService;
    struct Row {
        const char* name;
        int line;                          // whose handler leaves it in service
        std::optional<uint64_t> endAfter;  // when its service ends, after its delivery
        std::string fault;
    };
    const std::string keyboardFault =
        "IRQ 1 was in service for 1 s of machine time without an end of interrupt: INT 09h went to 3000:0010 "
        "(handler without EOI)";
    const std::string timerFault =
        "IRQ 0 was in service for 1 s of machine time without an end of interrupt: INT 08h went to 3000:0010 "
        "(handler without EOI)";
    const Row rows[] = {
        {"the keyboard's service ended a cycle short of the second", 1, kSecond - 1, ""},
        {"the keyboard's service ended a cycle after the second", 1, kSecond + 1, keyboardFault},
        {"the keyboard's service never ended", 1, std::nullopt, keyboardFault},
        {"the timer's service ended a cycle short of the second", 0, kSecond - 1, ""},
        {"the timer's service never ended: nothing comes again", 0, std::nullopt, timerFault},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VirtualClock clock;
        LateEndOfInterrupt host(clock);
        Machine m({}, clock, host);
        GiveStack(m);
        // Only the first delivery is left in service; the line's later ones end at once.
        int deliveries = 0;
        m.RegisterRoutine(kTestRoutine, "handler without EOI", [&](Registers&) {
            if (++deliveries > 1) m.Out(port::kPicCommand, Pic::kEndOfInterrupt);
        });
        m.SetVector(vector::ForLine(row.line), kTestRoutine);
        if (row.line == 0) clock.AdvanceTo(m.pit.NextTick());
        if (row.line == 1) m.PressKey(KeyStroke::Key('a', 0x1E));
        m.Poll();
        ASSERT_EQ(deliveries, 1);
        const uint64_t delivered = clock.Now();
        if (row.endAfter) host.endAt = delivered + *row.endAfter;

        std::string fault;
        try {
            // Waits as a program polling for a key does, for three seconds.
            while (clock.Now() < delivered + 3 * kSecond) m.Halt();
        } catch (const PlatformFault& caught) {
            fault = caught.what();
            EXPECT_EQ(clock.Now(), delivered + kSecond) << "at the second, not at a later tick";
        }
        EXPECT_EQ(fault, row.fault);
        if (row.line == 1 && row.fault.empty()) {
            EXPECT_GT(bda::TickCount(m.memory), 50u) << "the timer ticked on";
        }
    }
}

TEST(MachineTest, TheSpeakerSoundsWhileBothGateBitsAreOn) {
    TestMachine t;
    Machine& m = t.machine;
    m.Out(port::kTimerControl, Pit::kControlChannel2);
    m.Out(port::kTimer2, 0xD3);  // 1491: about 800 Hz
    m.Out(port::kTimer2, 0x05);
    m.Out(port::kSystemControl, SystemControlPort::kTimer2Gate);
    t.clock.AdvanceTo(1000);
    EXPECT_FALSE(m.speaker.Playing()) << "the gate alone is silent";
    m.Out(port::kSystemControl, SystemControlPort::kSpeakerOn);
    t.clock.AdvanceTo(263'000);
    m.Out(port::kTimer2, 0xD3);  // the same divisor again: a new tone
    m.Out(port::kTimer2, 0x05);
    t.clock.AdvanceTo(300'000);
    m.Out(port::kSystemControl, 0);
    ASSERT_EQ(m.speaker.Listed().size(), 2u);
    EXPECT_NEAR(m.speaker.Listed()[0].Hz(), 800.25, 0.01);
    EXPECT_EQ(m.speaker.Listed()[0].start, 1000u);
    EXPECT_EQ(m.speaker.Listed()[0].end, 263'000u);
    EXPECT_EQ(m.speaker.Listed()[1].end, 300'000u);
}

// Port 3C0h takes an index and a value by turns, and reading the input status
// register makes it take an index whatever it expected.
TEST(MachineTest, TheAttributeControllerTakesAnIndexThenAValue) {
    TestMachine t;
    Machine& m = t.machine;
    const auto modeControl = [&] {
        m.Out(port::kAttributeController, 0x30);  // index 10h, the palette's source kept
        return m.In(port::kAttributeData);
    };
    (void)m.In(port::kInputStatusColour);
    EXPECT_EQ(modeControl(), 0x0C) << "mode 3's, as the BIOS set it at power-on";
    m.Out(port::kAttributeController, 0x04);
    EXPECT_EQ(m.attributeController.Bit7(), AttributeBit7::BackgroundIntensity);
    EXPECT_EQ(m.In(port::kAttributeController), 0x30) << "the index, which a value leaves as it was";

    // An index, then the status read: the next byte is an index again, not a value.
    m.Out(port::kAttributeController, 0x30);
    (void)m.In(port::kInputStatusMonochrome);
    m.Out(port::kAttributeController, 0x30);
    m.Out(port::kAttributeController, 0x0C);
    EXPECT_EQ(m.attributeController.Bit7(), AttributeBit7::Blink);

    // An index past the registers takes nothing and reads as 0.
    (void)m.In(port::kInputStatusColour);
    m.Out(port::kAttributeController, 0x35);
    m.Out(port::kAttributeController, 0x3F);
    EXPECT_EQ(m.In(port::kAttributeData), 0x00);
    EXPECT_EQ(modeControl(), 0x0C);
}

TEST(MachineTest, KeysReachTheBiosBufferThroughTheKeyboardInterrupt) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    m.PressKey(KeyStroke::Key('a', 0x1E));
    m.PressKey(KeyStroke::Key(0x00, 0x48));  // Up
    m.Poll();

    Registers r;
    r.set_ah(0x01);
    m.Interrupt(0x16, r);
    EXPECT_FALSE(r.zero);
    EXPECT_EQ(r.ax, 0x1E61) << "peeking leaves the key";
    r = {};
    m.Interrupt(0x16, r);
    EXPECT_EQ(r.ax, 0x1E61);
    r = {};
    m.Interrupt(0x16, r);
    EXPECT_EQ(r.ax, 0x4800) << "an extended key: character 0, its scan code";
    r = {};
    r.set_ah(0x01);
    m.Interrupt(0x16, r);
    EXPECT_TRUE(r.zero);
    EXPECT_TRUE(m.bios.KeyAwaited());
}

TEST(MachineTest, CtrlBreakCallsInt1BhAndLeavesTheBufferAsItIs) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    Counter breaks(m, 0x1B, kTestRoutine);
    m.PressKey(KeyStroke::Key('x', 0x2D));
    m.PressKey(KeyStroke::CtrlBreak());
    m.Poll();
    EXPECT_EQ(breaks.count, 1);
    Registers r;
    m.Interrupt(0x16, r);
    EXPECT_EQ(r.ax, 0x2D78) << "the key typed before the break is still there";
    EXPECT_TRUE(m.bios.KeyBufferEmpty());
}

TEST(MachineTest, AFullKeyBufferLosesTheSixteenthKey) {
    TestMachine t;
    Machine& m = t.machine;
    GiveStack(m);
    for (int i = 0; i < 16; ++i) m.PressKey(KeyStroke::Key(static_cast<uint8_t>('a' + i), 0x10));
    m.Poll();
    std::string typed;
    while (!m.bios.KeyBufferEmpty()) {
        Registers r;
        m.Interrupt(0x16, r);
        typed += static_cast<char>(r.al());
    }
    EXPECT_EQ(typed, "abcdefghijklmno");
}

TEST(MachineTest, AProgramThatTakesKeysNobodyTypedEndsInAPlatformFault) {
    using bda::kKeyBufferHead, bda::kKeyBufferTail, bda::kSegment;
    constexpr char kUntyped[] = "the program took keys nobody typed for more than 1 s of machine time";
    struct Row {
        const char* name;
        uint16_t head, tail;        // as a program leaves them
        int refills;                // how many times the ring is given 15 keys again as they run out
        bool keysFromNowhere;       // INT 16h points at a routine that always has a key
        std::string fault;          // none: the program takes what the ring holds, then finds it empty
    };
    const Row rows[] = {
        {"a tail below the ring", 0x001E, 0x0001, 0, false,
         "the BIOS key buffer's tail at 0040:001C is 0001h, outside the buffer (001Eh to 003Dh): it would give keys "
         "nobody typed"},
        {"a head past the ring", 0x003E, 0x001E, 0, false,
         "the BIOS key buffer's head at 0040:001A is 003Eh, outside the buffer (001Eh to 003Dh): it would give keys "
         "nobody typed"},
        {"a tail between two slots, which the head never meets", 0x001E, 0x001F, 0, false, kUntyped},
        {"a ring given 15 keys once", 0x0020, 0x001E, 0, false, ""},
        {"a ring given 15 keys again and again", 0x0020, 0x001E, 1'000'000, false, kUntyped},
        {"INT 16h pointed at a routine that always has a key", 0x001E, 0x001E, 0, true, kUntyped},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestMachine t;
        Machine& m = t.machine;
        GiveStack(m);
        m.memory.Write16(kSegment, kKeyBufferHead, row.head);
        m.memory.Write16(kSegment, kKeyBufferTail, row.tail);
        if (row.keysFromNowhere) {
            m.RegisterRoutine(kTestRoutine, "always a key", [](Registers& r) {
                r.ax = 0x1E61;
                r.zero = false;
            });
            m.SetVector(0x16, kTestRoutine);
        }
        int refills = row.refills;
        try {
            for (;;) {
                if (!int16::PeekKey(m)) {
                    if (refills-- == 0) break;
                    m.memory.Write16(kSegment, kKeyBufferHead, row.head);
                }
                (void)int16::ReadKey(m);
                m.Work(kPitHz / 1000);  // what the program does with each key
            }
            EXPECT_EQ(row.fault, "") << "no fault";
        } catch (const PlatformFault& fault) {
            EXPECT_EQ(fault.what(), row.fault);
        }
    }
}

// A front end that only counts: waits move the clock to the next tick, and each look
// of a busy machine runs `onNotice`.
class CountingHost final : public Host {
public:
    explicit CountingHost(VirtualClock& clock) : clock_(clock) {}
    void Present(const Machine&) override {}
    void Wait(Machine&, uint64_t deadline) override { clock_.AdvanceTo(deadline); }
    void Notice(Machine& machine) override {
        ++notices;
        if (onNotice) onNotice(machine);
    }
    int notices = 0;
    std::function<void(Machine&)> onNotice;

private:
    VirtualClock& clock_;
};

// A machine whose only routine does nothing, for loops of interrupts that never wait.
struct BusyMachine {
    explicit BusyMachine(RunawayBounds bounds) : host(clock), machine(MachineConfig{.runaway = bounds}, clock, host) {
        GiveStack(machine);
        machine.RegisterRoutine(kTestRoutine, "nothing", [](Registers&) {});
        machine.SetVector(0x60, kTestRoutine);
    }
    // Runs `count` interrupts, calling `between` before each; returns the fault's
    // message, or "" when none came.
    std::string Run(long count, const std::function<void(long)>& between = {}) {
        try {
            for (long i = 0; i < count; ++i) {
                if (between) between(i);
                machine.Interrupt(0x60);
            }
        } catch (const PlatformFault& fault) {
            return fault.what();
        }
        return "";
    }
    VirtualClock clock;
    CountingHost host;
    Machine machine;
};

TEST(MachineTest, WorkCountsAsMachineTimeSoThatALoopThatNeverWaitsMeetsTheBoundSinceTheLastKey) {
    constexpr uint64_t kBound = kPitHz;  // a second of machine time
    // Interrupts enough for ten times the bound.
    constexpr long kInterrupts = 10 * kBound / kInterruptCycles;
    const RunawayBounds bounds{.cyclesSinceKey = kBound, .busyHostTime = std::nullopt};
    struct Row {
        const char* name;
        long keyEvery;  // interrupts between two keys; 0: no key
        std::string fault;
    };
    const Row rows[] = {
        {"no key: a runaway", 0, "the program ran for more than 1 s of machine time since the last key"},
        {"a key every half bound", static_cast<long>(kBound / kInterruptCycles / 2), ""},
    };
    for (const Row& row : rows) {
        BusyMachine busy(bounds);
        const std::string fault = busy.Run(kInterrupts, [&](long i) {
            if (row.keyEvery != 0 && i % row.keyEvery == 0) busy.machine.PressKey(KeyStroke::Key('a', 0x1E));
        });
        EXPECT_EQ(fault, row.fault) << row.name;
        EXPECT_EQ(busy.clock.Now(), 0u) << row.name << ": the virtual clock moves only while the program waits";
    }

    // Waiting counts as well: halts that move the clock a tick at a time.
    BusyMachine waiting(bounds);
    try {
        for (int tick = 0; tick < 100; ++tick) waiting.machine.Halt();
        FAIL() << "no fault";
    } catch (const PlatformFault& fault) {
        EXPECT_STREQ(fault.what(), "the program ran for more than 1 s of machine time since the last key");
        EXPECT_GT(waiting.clock.Now(), kBound);
    }
}

TEST(MachineTest, AMachineBusyPastTheBoundOfHostProcessorTimeWithoutWaitingIsAPlatformFault) {
    using namespace std::chrono_literals;
    constexpr auto kBound = 20ms;
    const RunawayBounds bounds{.cyclesSinceKey = std::nullopt, .busyHostTime = kBound};
    BusyMachine runaway(bounds);
    EXPECT_EQ(runaway.Run(1'000'000'000), "the program ran for more than 20 ms of host processor time without waiting");

    // The same work with a halt now and then: for ten times the bound, no fault.
    BusyMachine waiting(bounds);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiting.Run(1'000'000'000,
                          [&](long i) {
                              if (i % 1000 != 0) return;
                              waiting.machine.Halt();
                              if (std::chrono::steady_clock::now() - start > 10 * kBound) throw PlatformFault("");
                          }),
              "");
}

TEST(MachineTest, ABusyMachineLetsTheFrontEndNoticeTheWorldEveryMillisecondOfWork) {
    BusyMachine busy(RunawayBounds{.cyclesSinceKey = std::nullopt, .busyHostTime = std::nullopt});
    // A millisecond of machine time is some sixty interrupts.
    const long perMillisecond = static_cast<long>(kPitHz / 1000 / kInterruptCycles);
    EXPECT_EQ(busy.Run(100 * perMillisecond), "");
    EXPECT_NEAR(busy.host.notices, 100, 2);

    // What it notices acts at once: here a Ctrl-Break reaches INT 1Bh.
    Counter breaks(busy.machine, 0x1B, {0x3000, 0x0020});
    busy.host.onNotice = [](Machine& m) { m.PressKey(KeyStroke::CtrlBreak()); };
    EXPECT_EQ(busy.Run(2 * perMillisecond), "");
    EXPECT_GE(breaks.count, 1);
}

}  // namespace
}  // namespace platform
