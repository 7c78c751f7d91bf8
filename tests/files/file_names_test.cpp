#include "files/file_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/run_error.h"

namespace files {
namespace {

using runtime::RunError;

std::string Text(const auto& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The error a parse raised, or none.
std::optional<RunError> ParseError(const std::string& text, NameFlavour flavour) {
    try {
        (void)ParseFileName(text, flavour);
        return std::nullopt;
    } catch (const runtime::RaisedError& raised) {
        return raised.code;
    }
}

TEST(FileNamesTest, NamesFillTheNameAndExtensionPositions) {
    struct Row {
        std::string text;
        uint8_t drive;
        const char* name;
        const char* extension;
        bool periodSeen;
    };
    const Row rows[] = {
        {"demo1.pic", 0, "demo1   ", "pic", true},
        {"a:demo1.pic", 1, "demo1   ", "pic", true},
        {"Z:X", 26, "X       ", "   ", false},
        {"c:X", 3, "X       ", "   ", false},
        {"KYBD", 0, "KYBD    ", "   ", false},
        {"ABCDEFGH.PIC", 0, "ABCDEFGH", "PIC", true},
        {"AB..C", 0, "AB      ", "C  ", true},
        {"AB.CDE.FG", 0, "AB      ", "CDE", true},
        {"ABCDEFGHIJKL", 0, "ABCDEFGH", "IJK", false},
        {"ABCDEFGHIJK.PIC", 0, "ABCDEFGH", "IJK", false},
        {"ABCDEFGH..X", 0, "ABCDEFGH", "X  ", true},
        {"demo1.", 0, "demo1   ", "   ", true},
        {"", 0, "        ", "   ", false},
        {"a b*?.x y", 0, "a b*?   ", "x y", true},
        {"A:B:C", 1, "B:C     ", "   ", false},
        {"ABCDEFGHIJK\x01", 0, "ABCDEFGH", "IJK", false},  // ignored after the eleventh
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const ParsedName parsed = ParseFileName(row.text, NameFlavour::Open);
        EXPECT_EQ(parsed.drive, row.drive);
        EXPECT_EQ(parsed.DeviceCode(), row.drive) << "a disk file";
        EXPECT_EQ(Text(parsed.name), row.name);
        EXPECT_EQ(Text(parsed.extension), row.extension);
        EXPECT_EQ(parsed.periodSeen, row.periodSeen);
    }
}

TEST(FileNamesTest, DeviceNamesTakeTheirCodeWithoutRegardToCase) {
    struct Row {
        const char* text;
        uint8_t code;
        const char* name;
    };
    const Row rows[] = {
        {"KYBD:", 0xFF, "        "},  {"kybd:", 0xFF, "        "}, {"Scrn:", 0xFE, "        "},
        {"CAS1:x", 0xFD, "x       "}, {"lpt1:", 0xFA, "        "}, {"LPT2:", 0xF9, "        "},
        {"LPT3:", 0xF8, "        "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const ParsedName parsed = ParseFileName(row.text, NameFlavour::Open);
        EXPECT_EQ(parsed.drive, row.code);
        EXPECT_LT(parsed.DeviceCode(), 0);
        EXPECT_EQ(Text(parsed.name), row.name);
        ASSERT_NE(DeviceOf(parsed.DeviceCode()), nullptr);
        EXPECT_EQ(DeviceOf(parsed.DeviceCode())->code, row.code);
    }
}

TEST(FileNamesTest, SerialPortsKeepTheirOptionText) {
    const ParsedName parsed = ParseFileName("COM1:1200,N,8", NameFlavour::Open);
    EXPECT_EQ(parsed.drive, 0xFC);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(parsed.options.data())), "1200,N,8");
    EXPECT_EQ(parsed.options.back(), 0);

    const std::string longest(64, 'x');
    const ParsedName full = ParseFileName("com2:" + longest, NameFlavour::Open);
    EXPECT_EQ(full.drive, 0xFB);
    EXPECT_EQ(Text(full.options), longest);
}

TEST(FileNamesTest, FaultsRaiseByFlavour) {
    struct Row {
        const char* name;
        std::string text;
        RunError open;
        RunError directory;
    };
    const Row rows[] = {
        {"a colon first", ":X", RunError::BadFileNumber, RunError::BadFileName},
        {"a digit as drive", "1:X", RunError::BadFileNumber, RunError::BadFileName},
        {"the character below A as drive", "@:X", RunError::BadFileNumber, RunError::BadFileName},
        {"the character after Z as drive", "[:X", RunError::BadFileNumber, RunError::BadFileName},
        {"no such device", "DISK:X", RunError::BadFileNumber, RunError::BadFileName},
        {"part of a device name", "KYB:", RunError::BadFileNumber, RunError::BadFileName},
        {"more of a device name", "KYBDX:", RunError::BadFileNumber, RunError::BadFileName},
        {"nine characters before the period", "ABCDEFGHI.PIC", RunError::BadFileNumber, RunError::BadFileName},
        {"a period first", ".PIC", RunError::BadFileNumber, RunError::BadFileName},
        {"a period first after the drive", "A:.PIC", RunError::BadFileNumber, RunError::BadFileName},
        {"a second period inside the extension", "AB.C.D", RunError::BadFileNumber, RunError::BadFileName},
        {"a control character", "AB\tC", RunError::BadFileNumber, RunError::BadFileName},
        {"a zero byte in the eleventh position", std::string("ABCDEFGHIJ\0", 11), RunError::BadFileNumber,
         RunError::BadFileName},
        {"65 characters of options", "COM1:" + std::string(65, 'x'), RunError::BadFileName, RunError::BadFileName},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseError(row.text, NameFlavour::Open), row.open);
        EXPECT_EQ(ParseError(row.text, NameFlavour::Directory), row.directory);
    }
}

}  // namespace
}  // namespace files
