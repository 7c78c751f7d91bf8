#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/routines.h"
#include "platform/bios_data_area.h"
#include "platform/dos.h"
#include "platform/text_modes.h"
#include "runtime/code_layout.h"
#include "runtime/low_memory.h"
#include "runtime/service_scope.h"
#include "session/report.h"
#include "support/test_machine.h"

namespace testing_support {

// A run-time as the script finds it when StartupStub has returned: DOS's program
// segment prefix with its terminate entry, the run-time's hooks registered at their
// addresses, and the real start-up run (memory layout, saved vectors and hooks, the
// screen set and cleared, the cursor hidden at row 1, column 1). The script's code
// segment is the load paragraph, empty but for what a test writes there, such as a
// ScriptHeader's LineTable.
struct StartedRuntime : TestRuntime {
    static constexpr uint16_t kPsp = platform::Dos::kPspSegment;
    static constexpr uint16_t kScriptSegment = kLoadSegment;

    explicit StartedRuntime(platform::MachineConfig config = {}) : TestRuntime(config) {
        platform::Machine& m = machine;
        m.memory.Write8(kPsp, 0, 0xCD);  // INT 20h, the way back to DOS
        m.memory.Write8(kPsp, 1, 0x20);
        m.memory.Write16(kPsp, 2, m.dos.MemoryTop());
        m.cpu.es = kPsp;
        m.cpu.ss = static_cast<uint16_t>(kLoadSegment + runtime::program_layout::kStackSegment);
        m.cpu.sp = runtime::program_layout::kStackBytes;
        // The return of the script's first call, 1Fh bytes past the start of its header.
        m.PushFar({kScriptSegment, 0x001F});
        frame::InstallRoutines(rt);
        frame::StartupStub(rt);
    }

    // A far call of the script into a service that records statementMark, with the
    // offset after the call as its return position.
    void CallFromScript(uint16_t returnPosition, const std::function<void()>& service) {
        CallFromScript({kScriptSegment, returnPosition}, service);
    }
    void CallFromScript(platform::FarAddress returnAddress, const std::function<void()>& service) {
        machine.PushFar(returnAddress);
        runtime::RunGuarded(rt, service);
        (void)machine.PopFar();
    }

    // Screen rows as text, counted from 1, without trailing blanks.
    [[nodiscard]] std::string Row(int row) const {
        std::string text = session::ScreenText(display::ReadShownScreen(machine))[row - 1];
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // A cell of page 0 as the BIOS stores it: attribute high, character low.
    [[nodiscard]] uint16_t Cell(int row, int column) const {
        const uint8_t mode = platform::bda::VideoMode(machine.memory);
        const auto columns = platform::bda::Columns(machine.memory);
        return machine.memory.Read16(platform::TextModeOf(mode)->segment,
                                     static_cast<uint16_t>(((row - 1) * columns + (column - 1)) * 2));
    }
    [[nodiscard]] platform::bda::CursorPosition BiosCursor() const { return platform::bda::Cursor(machine.memory, 0); }
    [[nodiscard]] uint8_t EndStatus() const { return machine.memory.Read8(0, runtime::low_memory::kEndStatus); }
};

}  // namespace testing_support
