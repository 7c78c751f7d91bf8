#include "session/report.h"

#include <cmath>
#include <cstdio>

#include "runtime/low_memory.h"
#include "script/script.h"

namespace session {
namespace {

using platform::Memory;

std::string HexBytes(std::initializer_list<uint8_t> bytes) {
    std::string text;
    char digits[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

double RoundToTenth(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace

std::vector<std::string> ScreenText(const display::ShownScreen& screen, const display::GlyphSet& glyphs) {
    std::vector<std::string> rows;
    for (int row = 0; row < screen.Rows(); ++row) {
        std::string text;
        for (const display::Cell cell : screen.Row(row)) text += glyphs[cell.character];
        rows.push_back(std::move(text));
    }
    return rows;
}

std::vector<std::string> ScreenCells(const display::ShownScreen& screen) {
    std::vector<std::string> rows;
    for (int row = 0; row < screen.Rows(); ++row) {
        std::string text;
        for (const display::Cell cell : screen.Row(row)) text += HexBytes({cell.character, cell.attribute});
        rows.push_back(std::move(text));
    }
    return rows;
}

std::optional<std::vector<std::string>> ScreenColors(const display::ShownScreen& screen) {
    if (screen.colors == display::StandardColors()) return std::nullopt;
    std::vector<std::string> colors;
    char name[8];
    for (const display::Rgb color : screen.colors) {
        std::snprintf(name, sizeof name, "#%02X%02X%02X", color.red, color.green, color.blue);
        colors.emplace_back(name);
    }
    return colors;
}

std::string ScreenLines(const display::ShownScreen& screen, const display::GlyphSet& glyphs) {
    std::string text;
    for (std::string row : ScreenText(screen, glyphs)) {
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + '\n';
    }
    return text;
}

void AddTones(nlohmann::json& report, const platform::SpeakerTimeline& speaker) {
    nlohmann::json tones = nlohmann::json::array();
    const std::vector<platform::Sound>& listed = speaker.Listed();
    for (const platform::Sound& sound : listed) {
        tones.push_back({{"hz", std::lround(sound.Hz())},
                         {"ms", RoundToTenth(platform::CyclesToMilliseconds(sound.end - sound.start))}});
    }
    report["tones"] = std::move(tones);
    // The speaker keeps the first tones alone, so that a run of any length has a
    // report of the same bounded size.
    report["tonesNotListed"] = speaker.EndedCount() - listed.size();
}

nlohmann::json BuildReport(const platform::Machine& machine, const Ending& ending) {
    const Memory& m = machine.memory;
    nlohmann::json report;
    report["endStatus"] = m.Read8(0, runtime::low_memory::kEndStatus);
    report["stop"] = StopName(ending.stop);
    if (ending.stop == Ending::Stop::Fault) report["fault"] = ending.fault;
    if (ending.signal != 0) report["signal"] = ending.signal;
    const display::ShownScreen screen = display::ReadShownScreen(machine);
    report["videoMode"] = screen.mode;
    report["width"] = screen.Columns();
    report["rows"] = screen.Rows();
    if (const std::optional<std::vector<std::string>> colors = ScreenColors(screen)) report["colors"] = *colors;
    report["cellWidth"] = screen.cellWidth;
    report["blink"] = screen.bit7 == platform::AttributeBit7::Blink;
    const display::Cursor& cursor = screen.cursor;
    report["cursor"] = {
        {"row", cursor.row + 1},     {"column", cursor.column + 1}, {"visible", cursor.visible},
        {"start", cursor.startLine}, {"stop", cursor.stopLine},
    };

    report["text"] = ScreenText(screen);
    report["cells"] = ScreenCells(screen);

    // `reply` in the run-time's data segment, which start-up left at 0000:0510.
    const uint16_t data = m.Read16(0, runtime::low_memory::kDataSegment);
    const auto replyByte = [&](uint16_t i) { return m.Read8(data, static_cast<uint16_t>(script::kReply + i)); };
    report["reply"] = HexBytes({replyByte(0), replyByte(1), replyByte(2), replyByte(3)});

    AddTones(report, machine.speaker);

    nlohmann::json calls = nlohmann::json::array();
    for (const uint8_t function : machine.dos.CallLog()) calls.push_back(HexBytes({function}));
    report["dosCalls"] = std::move(calls);
    report["printerInits"] = machine.bios.PrinterInitialisations();
    return report;
}

}  // namespace session
