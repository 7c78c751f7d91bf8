#include "host/report.h"

#include <cmath>
#include <cstdio>

#include "host/cp437.h"
#include "platform/bios_data_area.h"
#include "runtime/low_memory.h"
#include "script/script.h"

namespace host {
namespace {

using platform::Memory;
namespace bda = platform::bda;

constexpr int kRows = 25;

std::string HexBytes(std::initializer_list<uint8_t> bytes) {
    std::string text;
    char digits[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

// Cell (row, column) of the shown page, both from 0, as its linear address.
uint32_t CellAddress(const Memory& m, int row, int column) {
    const uint8_t mode = bda::VideoMode(m);
    const uint16_t offset = static_cast<uint16_t>(bda::PageStart(m) + (row * bda::Columns(m) + column) * 2);
    return Memory::Linear(bda::VideoSegment(mode), offset);
}

int Width(const Memory& m) { return bda::Columns(m) <= 40 ? 40 : 80; }

double RoundToTenth(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace

std::vector<std::string> ScreenText(const platform::Machine& machine) {
    const Memory& m = machine.memory;
    std::vector<std::string> rows;
    for (int row = 0; row < kRows; ++row) {
        std::string text;
        for (int column = 0; column < Width(m); ++column) {
            const uint8_t code = m.ReadLinear(CellAddress(m, row, column));
            text += Cp437ToUtf8(code);
        }
        rows.push_back(std::move(text));
    }
    return rows;
}

nlohmann::json BuildReport(const platform::Machine& machine, const Outcome& outcome) {
    const Memory& m = machine.memory;
    nlohmann::json report;
    report["endStatus"] = m.Read8(0, runtime::low_memory::kEndStatus);
    switch (outcome.stop) {
        case Outcome::Stop::Exit: report["stop"] = "exit"; break;
        case Outcome::Stop::Fault:
            report["stop"] = "fault";
            report["fault"] = outcome.fault;
            break;
        case Outcome::Stop::Signal:
            report["stop"] = "signal";
            report["signal"] = outcome.signal;
            break;
    }
    report["videoMode"] = bda::VideoMode(m);
    report["width"] = Width(m);

    const bda::CursorPosition cursor = bda::Cursor(m, 0);
    const uint8_t start = bda::CursorStartLine(m);
    report["cursor"] = {
        {"row", cursor.row + 1},
        {"column", cursor.column + 1},
        {"visible", (start & bda::kCursorHidden) == 0},
        {"start", start & 0x1F},
        {"stop", bda::CursorEndLine(m) & 0x1F},
    };

    report["text"] = ScreenText(machine);
    nlohmann::json cells = nlohmann::json::array();
    for (int row = 0; row < kRows; ++row) {
        std::string text;
        for (int column = 0; column < Width(m); ++column) {
            const uint32_t at = CellAddress(m, row, column);
            text += HexBytes({m.ReadLinear(at), m.ReadLinear(at + 1)});
        }
        cells.push_back(std::move(text));
    }
    report["cells"] = std::move(cells);

    // `reply` in the run-time's data segment, which start-up left at 0000:0510.
    const uint16_t data = m.Read16(0, runtime::low_memory::kDataSegment);
    const auto replyByte = [&](uint16_t i) { return m.Read8(data, static_cast<uint16_t>(script::kReply + i)); };
    report["reply"] = HexBytes({replyByte(0), replyByte(1), replyByte(2), replyByte(3)});

    nlohmann::json tones = nlohmann::json::array();
    for (const platform::Sound& sound : machine.speaker.Sounds()) {
        tones.push_back({{"hz", std::lround(sound.Hz())},
                         {"ms", RoundToTenth(platform::CyclesToMilliseconds(sound.end - sound.start))}});
    }
    report["tones"] = std::move(tones);

    nlohmann::json calls = nlohmann::json::array();
    for (const uint8_t function : machine.dos.CallLog()) calls.push_back(HexBytes({function}));
    report["dosCalls"] = std::move(calls);
    report["printerInits"] = machine.bios.PrinterInitialisations();
    return report;
}

}  // namespace host
