#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/file_state.h"

namespace files {

// Where a named device is there: always, never, or when the BIOS data area lists a
// port for its printer.
enum class Availability : uint8_t { Always, Never, Printer };

struct Device {
    std::string_view name;
    uint8_t code;           // the byte a name's drive field holds for it
    uint8_t acceptedModes;  // OpenMode bits its open takes
    bool randomAsOutput;    // a random open is kept as an output one
    Availability availability;
    uint8_t printer;  // for Availability::Printer: printer 0-2
};

inline constexpr uint8_t kInput = static_cast<uint8_t>(OpenMode::Input);
inline constexpr uint8_t kOutput = static_cast<uint8_t>(OpenMode::Output);
inline constexpr uint8_t kRandom = static_cast<uint8_t>(OpenMode::Random);

// The named devices, in the order in which names are matched; codes count down from
// FFh, so a device's index is FFh minus its code.
inline constexpr std::array<Device, 8> kDeviceTable = {{
    // name    code  modes its open accepts  random as output  available
    {"KYBD", 0xFF, kInput, false, Availability::Always, 0},
    {"SCRN", 0xFE, kOutput | kRandom, true, Availability::Always, 0},
    {"CAS1", 0xFD, 0, false, Availability::Never, 0},
    {"COM1", 0xFC, 0, false, Availability::Never, 0},
    {"COM2", 0xFB, 0, false, Availability::Never, 0},
    {"LPT1", 0xFA, kOutput | kRandom, false, Availability::Printer, 0},
    {"LPT2", 0xF9, kOutput | kRandom, false, Availability::Printer, 1},
    {"LPT3", 0xF8, kOutput | kRandom, false, Availability::Printer, 2},
}};
static_assert(kDeviceTable.size() == 8 && kDeviceTable.back().code == 0xF8);

// The named device of a code, or none for the disk and for codes no device has.
[[nodiscard]] const Device* DeviceOf(int8_t deviceCode);

inline constexpr std::size_t kOptionBytes = 64;

// A file name as the first twelve bytes of a file control block, and whether a
// period was met. For COM1 and COM2, `options` holds the text after the colon instead,
// ended by a zero byte unless it fills all 64.
struct ParsedName {
    uint8_t drive = 0;  // 0 the default drive, 1-26 A: to Z:; a named device's code
    std::array<uint8_t, 8> name{};
    std::array<uint8_t, 3> extension{};
    bool periodSeen = false;
    std::array<uint8_t, kOptionBytes> options{};

    // 0 and up is the disk; a named device's code is negative.
    [[nodiscard]] int8_t DeviceCode() const { return static_cast<int8_t>(drive); }
};

// The open flavour is the memory-image services'; the directory flavour belongs to
// directory services. They differ only in the error of a malformed name: 52 "Bad file
// number" and 64 "Bad file name".
enum class NameFlavour : uint8_t { Open, Directory };

// Parses "[drive:]name[.ext]" or "DEVICE:[text]". A malformed name raises by its
// flavour; option text of 65 or more characters after COM1: or COM2: raises 64.
[[nodiscard]] ParsedName ParseFileName(std::string_view text, NameFlavour flavour);

}  // namespace files
