#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "runtime/runtime.h"
#include "session/scripted_host.h"
#include "session/show.h"

namespace testing_support {

// A machine on a virtual clock with scripted keys, for tests of one piece at a time.
struct TestMachine {
    explicit TestMachine(platform::MachineConfig config = {})
        : host(clock,
               [this]() -> std::optional<platform::KeyStroke> {
                   if (onKeyWait) onKeyWait();
                   if (keys.empty()) return std::nullopt;
                   const platform::KeyStroke key = keys.front();
                   keys.pop_front();
                   return key;
               }),
          machine(config, clock, host) {}

    platform::VirtualClock clock;
    std::deque<platform::KeyStroke> keys;  // pressed one by one as the program waits for a key
    std::function<void()> onKeyWait;       // called each time the program waits for a key
    session::ScriptedHost host;
    platform::Machine machine;
};

// A run-time on a machine of its own, with the processor as DOS leaves it for the
// program: a stack in a segment of its own and interrupts on. Nothing of start-up has
// run; a test sets up what its piece needs.
struct TestRuntime : TestMachine {
    static constexpr uint16_t kLoadSegment = 0x0110;
    static constexpr uint16_t kDataSegment = 0x2000;

    explicit TestRuntime(platform::MachineConfig config = {}) : TestMachine(config), rt(machine, kLoadSegment) {
        machine.cpu.ss = kDataSegment;
        machine.cpu.sp = 0xFFF0;
        machine.cpu.ds = kDataSegment;
        rt.frame.dataSegment = kDataSegment;
        rt.frame.currentSegment = kDataSegment;
    }

    runtime::Runtime rt;
};

}  // namespace testing_support
