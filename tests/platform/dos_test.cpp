#include "platform/dos.h"

#include <gtest/gtest.h>

#include "platform/fault.h"
#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TestMachine;

// A program of a few bytes whose entry runs a given routine.
class TinyProgram final : public Program {
public:
    explicit TinyProgram(std::function<void(Machine&, uint16_t)> body, std::size_t bytes = 64)
        : body_(std::move(body)), bytes_(bytes) {}
    [[nodiscard]] Image BuildImage() const override {
        Image image;
        image.bytes.assign(bytes_, 0);
        image.bytes[0x10] = 0x34;  // a word that DOS relocates
        image.bytes[0x11] = 0x12;
        image.relocations = {0x10};
        image.entry = {0x0000, 0x0020};
        image.stack = {0x0003, 0x0010};
        return image;
    }
    void Install(Machine& machine, uint16_t loadSegment) override {
        load = loadSegment;
        machine.RegisterRoutine({loadSegment, 0x0020}, "tiny", [this, &machine](Registers&) { body_(machine, load); });
    }
    uint16_t load = 0;

private:
    std::function<void(Machine&, uint16_t)> body_;
    std::size_t bytes_;
};

TEST(DosTest, ExecLoadsAboveThePrefixAndReturnsOnTerminate) {
    TestMachine t({.videoMode = 3, .memoryKb = 256, .printerPorts = 0});
    Machine& m = t.machine;
    bool ran = false;
    TinyProgram program([&](Machine& machine, uint16_t load) {
        ran = true;
        EXPECT_EQ(load, Dos::kPspSegment + 0x10);
        EXPECT_EQ(machine.cpu.es, Dos::kPspSegment) << "ES names the program segment prefix";
        EXPECT_EQ(machine.cpu.ds, Dos::kPspSegment);
        EXPECT_EQ(machine.cpu.ss, load + 3);
        EXPECT_EQ(machine.cpu.sp, 0x0010);
        EXPECT_EQ(machine.memory.Read16(Dos::kPspSegment, 2), 0x4000) << "memory top: 256 KB";
        EXPECT_EQ(machine.memory.Read16(load, 0x10), 0x1234 + load) << "relocated";
        machine.Execute({Dos::kPspSegment, 0});  // the terminate entry
        ADD_FAILURE() << "terminate returned";
    });
    m.dos.Exec(program);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(m.HasRoutine({program.load, 0x0020})) << "the program's code goes with its memory";
}

TEST(DosTest, AProgramThatReturnsWithoutTerminatingIsAFault) {
    TestMachine t;
    TinyProgram program([](Machine&, uint16_t) {});
    EXPECT_THROW(t.machine.dos.Exec(program), PlatformFault);
}

TEST(DosTest, AProgramLargerThanMemoryIsNotLoaded) {
    TestMachine t({.videoMode = 3, .memoryKb = 64, .printerPorts = 0});
    TinyProgram program([](Machine&, uint16_t) {}, 64 * 1024);
    try {
        t.machine.dos.Exec(program);
        FAIL() << "loaded";
    } catch (const PlatformFault& fault) {
        EXPECT_STREQ(fault.what(), "Program too big to fit in memory");
    }
}

TEST(DosTest, AnUnknownFunctionIsReportedAndLogged) {
    TestMachine t;
    Machine& m = t.machine;
    m.cpu.ss = 0x4000;
    m.cpu.sp = 0x1000;
    Registers r;
    r.set_ah(0x4C);
    EXPECT_THROW(m.Interrupt(0x21, r), PlatformFault);
    ASSERT_EQ(m.dos.CallLog().size(), 1u);
    EXPECT_EQ(m.dos.CallLog()[0], 0x4C);
}

}  // namespace
}  // namespace platform
