#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless.h"
#include "host/key_notation.h"
#include "host/report.h"
#include "platform/bios_data_area.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "runtime/code_layout.h"
#include "runtime/frame.h"
#include "runtime/routines.h"
#include "runtime/runtime.h"

namespace console_testing {

// A run-time as the script finds it at a prompt: the real start-up run, as
// testing_support::StartedRuntime runs it, the prompt "press any key" in the data
// segment, and the script's far return on the stack. Keys are typed one at a time as
// the program waits for them; once they run out Ctrl-Break is pressed, so a test that
// forgets its Enter ends rather than hangs.
struct PromptMachine {
    static constexpr uint16_t kLoadSegment = 0x0110;
    static constexpr uint16_t kPsp = platform::Dos::kPspSegment;
    static constexpr uint16_t kPrompt = 0x0100;  // string descriptor in the data segment

    explicit PromptMachine(platform::MachineConfig config = {})
        : host(clock, [this] { return NextKey(); }), machine(config, clock, host), rt(machine, kLoadSegment) {
        platform::Memory& m = machine.memory;
        m.Write8(kPsp, 0, 0xCD);  // INT 20h, the way back to DOS
        m.Write8(kPsp, 1, 0x20);
        m.Write16(kPsp, 2, machine.dos.MemoryTop());
        machine.cpu.es = kPsp;
        machine.cpu.ss = static_cast<uint16_t>(kLoadSegment + runtime::image_layout::kStackSegment);
        machine.cpu.sp = runtime::image_layout::kStackBytes;
        // The return of the script's first call; it stays on the stack as the return
        // that a raised error finds.
        machine.PushFar({kLoadSegment, 0x001F});
        runtime::InstallRoutines(rt);
        runtime::StartupStub(rt);
        runtime::ProgramStart(rt);

        constexpr std::string_view kPromptText = "press any key";
        const uint16_t data = DataSegment();
        m.Write16(data, kPrompt, static_cast<uint16_t>(kPromptText.size()));
        m.Write16(data, kPrompt + 2, kPrompt + 4);
        for (std::size_t i = 0; i < kPromptText.size(); ++i) {
            m.Write8(data, static_cast<uint16_t>(kPrompt + 4 + i), static_cast<uint8_t>(kPromptText[i]));
        }
    }

    [[nodiscard]] uint16_t DataSegment() const { return rt.frame.dataSegment; }

    // Keys in the command line's notation, typed as the program asks for them.
    void Type(std::string_view notation) {
        for (const platform::KeyStroke key : host::ParseKeyNotation(notation)) keys.push_back(key);
    }

    // Keys pressed at once, before the program asks: they go to the BIOS buffer, or a
    // Ctrl-Break to the break hook, as a load would see them arrive.
    void TypeAhead(std::string_view notation) {
        for (const platform::KeyStroke key : host::ParseKeyNotation(notation)) machine.PressKey(key);
        while (!machine.keyboard.Idle()) machine.Poll();
    }

    // Fills rows 1 to 24 with a picture, straight into video memory as the loader
    // does: row r reads "picture row r".
    void DrawPicture() {
        for (int row = 1; row <= 24; ++row) {
            const std::string text = "picture row " + std::to_string(row);
            for (std::size_t i = 0; i < text.size(); ++i) {
                machine.memory.Write8(0xB800, static_cast<uint16_t>(((row - 1) * 80 + i) * 2),
                                      static_cast<uint8_t>(text[i]));
            }
        }
    }

    // Row `row` (from 1) of the screen, trailing blanks trimmed.
    [[nodiscard]] std::string Row(int row) const {
        std::string text = host::ScreenText(machine)[static_cast<std::size_t>(row - 1)];
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    // Rows 1 to 24 from the first that holds anything to the last, trimmed.
    [[nodiscard]] std::vector<std::string> Transcript() const {
        std::vector<std::string> rows;
        for (int row = 1; row <= 24; ++row) rows.push_back(Row(row));
        const auto filled = [](const std::string& text) { return !text.empty(); };
        const auto first = std::find_if(rows.begin(), rows.end(), filled);
        const auto last = std::find_if(rows.rbegin(), rows.rend(), filled).base();
        return first < last ? std::vector<std::string>(first, last) : std::vector<std::string>{};
    }

    [[nodiscard]] std::pair<int, int> Cursor() const { return {rt.console.row, rt.console.column}; }

    // The frequency of every sound, rounded, once the last has played out.
    [[nodiscard]] std::vector<long> Tones() {
        while (rt.tone.waiting || rt.tone.ticksLeft != 0) machine.Halt();
        machine.speaker.Finish(machine.Now());
        std::vector<long> hz;
        for (const platform::Sound& sound : machine.speaker.Sounds()) hz.push_back(std::lround(sound.Hz()));
        return hz;
    }

    std::optional<platform::KeyStroke> NextKey() {
        if (onKeyWait) onKeyWait();
        if (keys.empty()) return std::nullopt;
        const platform::KeyStroke key = keys.front();
        keys.pop_front();
        return key;
    }

    platform::VirtualClock clock;
    std::deque<platform::KeyStroke> keys;
    std::function<void()> onKeyWait;  // called each time the program waits for a key
    host::HeadlessHost host;
    platform::Machine machine;
    runtime::Runtime rt;
};

}  // namespace console_testing
