/*
 * Turns the text of a file name into the drive byte and the blank-padded name and extension of a
 * file control block, and finds a device's table row from its code. What stands before a colon is
 * settled first, since it decides how the rest is read: as option bytes for COM1 and COM2, as
 * eleven positions otherwise. No state is kept between calls, and malformed text leaves by a
 * raised RunError.
 */
#include "files/file_names.h"

#include <algorithm>

#include "runtime/run_error.h"

namespace files {
namespace {

using runtime::RunError;

constexpr uint8_t kPeriod = '.';
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kFirstPrintable = 0x20;
constexpr std::size_t kNamePositions = 8;
constexpr std::size_t kAllPositions = 11;  // name and extension

uint8_t Upper(char c) { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

[[noreturn]] void Malformed(NameFlavour flavour) {
    runtime::RaiseError(flavour == NameFlavour::Open ? RunError::BadFileNumber : RunError::BadFileName);
}

bool IsSerialPort(const Device& device) { return device.name == "COM1" || device.name == "COM2"; }

// The drive byte of the text before the colon: a drive letter, or a device name in full.
const Device* PrefixDevice(std::string_view prefix) {
    // The lengths must agree, so neither "LPT" nor "LPT12" finds LPT1. Only the caller's text is
    // folded to upper case, so the table's names must be stored in upper case.
    const auto found = std::find_if(kDeviceTable.begin(), kDeviceTable.end(), [&](const Device& device) {
        return prefix.size() == device.name.size() &&
               std::equal(prefix.begin(), prefix.end(), device.name.begin(),
                          [](char a, char b) { return Upper(a) == static_cast<uint8_t>(b); });
    });
    return found == kDeviceTable.end() ? nullptr : &*found;
}

}  // namespace

const Device* DeviceOf(int8_t deviceCode) {
    // FAh gives index 5, LPT1; F7h gives 8, past the table. Disk codes 0 to 7Fh give 128 or more.
    const int index = 0xFF - static_cast<uint8_t>(deviceCode);
    if (deviceCode >= 0 || index >= static_cast<int>(kDeviceTable.size())) return nullptr;
    return &kDeviceTable[static_cast<std::size_t>(index)];
}

ParsedName ParseFileName(std::string_view text, NameFlavour flavour) {
    ParsedName parsed;
    std::string_view namePart = text;
    const std::size_t colon = text.find(':');
    const Device* device = nullptr;
    if (colon != std::string_view::npos) {
        if (colon == 0) Malformed(flavour);
        // A single character before the colon can only be a drive letter: "c:" gives drive 3, "1:"
        // is malformed.
        if (colon == 1) {
            const uint8_t letter = Upper(text[0]);
            if (letter < 'A' || letter > 'Z') Malformed(flavour);
            parsed.drive = static_cast<uint8_t>(letter - 'A' + 1);
        } else {
            device = PrefixDevice(text.substr(0, colon));
            if (!device) Malformed(flavour);
            parsed.drive = device->code;
        }
        namePart = text.substr(colon + 1);
    }

    if (device && IsSerialPort(*device)) {
        if (namePart.size() > kOptionBytes) runtime::RaiseError(RunError::BadFileName);
        // The array starts zeroed, which supplies the ending zero for text under 64 bytes. Name
        // and extension stay zero here, not blank.
        std::copy(namePart.begin(), namePart.end(), parsed.options.begin());
        return parsed;
    }

    // The eleven name and extension positions fill from the left; what follows the
    // eleventh stored character is never looked at.
    std::array<uint8_t, kAllPositions> positions;
    positions.fill(kBlank);
    std::size_t next = 0;
    // "AB.C" stores A and B at 0 and 1, the period moves on to 8, and C lands there. Without a
    // period, a ninth character runs on into the extension.
    for (std::size_t i = 0; i < namePart.size() && next < kAllPositions; ++i) {
        const auto c = static_cast<uint8_t>(namePart[i]);
        if (c < kFirstPrintable) Malformed(flavour);
        if (c != kPeriod) {
            positions[next++] = c;
            continue;
        }
        parsed.periodSeen = true;
        // Nothing before it, or a part of the extension already stored.
        if (next == 0 || next > kNamePositions) Malformed(flavour);
        next = kNamePositions;
    }
    std::copy_n(positions.begin(), kNamePositions, parsed.name.begin());
    std::copy(positions.begin() + kNamePositions, positions.end(), parsed.extension.begin());
    return parsed;
}

}  // namespace files
