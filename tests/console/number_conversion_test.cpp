#include "console/private/number_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/run_error.h"

namespace console {
namespace {

using namespace std::string_view_literals;

constexpr uint8_t kLevel = 5;
constexpr uint8_t kFloorLevel = 4;

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

Accumulator Single(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) { return Accumulator{{0, 0, 0, 0, b0, b1, b2, b3}}; }

Accumulator Integer(int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    return Accumulator{{0, 0, 0, 0, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), 0, 0}};
}

Accumulator Double(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7) {
    return Accumulator{{b0, b1, b2, b3, b4, b5, b6, b7}};
}

const Accumulator kZero{};

struct ConversionCase {
    std::string_view name;
    std::string_view text;
    ValueType target;
    uint8_t conventionLevel;
    std::optional<Accumulator> expected;  // nothing: RunError 6 is raised
    std::size_t stop;                     // where the position is left
};

constexpr std::optional<Accumulator> kOverflow;

void ExpectConversion(const ConversionCase& row, std::string_view text, std::size_t stop) {
    std::size_t position = 0;
    try {
        const Accumulator result = ParseNumber(Bytes(text), position, row.target, row.conventionLevel);
        ASSERT_TRUE(row.expected.has_value()) << "no overflow raised";
        EXPECT_EQ(result.bytes, row.expected->bytes);
        EXPECT_EQ(position, stop);
    } catch (const runtime::RaisedError& error) {
        EXPECT_FALSE(row.expected.has_value()) << "unexpected error " << static_cast<int>(error.code);
        EXPECT_EQ(error.code, runtime::RunError::Overflow);
    }
}

void ExpectConversions(const std::vector<ConversionCase>& table) {
    for (const ConversionCase& row : table) {
        SCOPED_TRACE(std::string{row.name} + ": \"" + std::string{row.text} + "\"");
        ExpectConversion(row, row.text, row.stop);
    }
}

const std::vector<ConversionCase> kSyntaxCases = {
    {"decimal fraction", "12.5", ValueType::Single, kLevel, Single(0x00, 0x00, 0x48, 0x84), 4},
    {"negative fraction", "-3.25", ValueType::Single, kLevel, Single(0x00, 0x00, 0xD0, 0x82), 5},
    {"empty item", "", ValueType::Single, kLevel, kZero, 0},
    {"blanks inside the digits", "1 2 3", ValueType::Single, kLevel, Single(0x00, 0x00, 0x76, 0x87), 5},
    {"blank after the sign", "- 5", ValueType::Single, kLevel, Single(0x00, 0x00, 0xA0, 0x83), 3},
    {"plus sign", "+5", ValueType::Single, kLevel, Single(0x00, 0x00, 0x20, 0x83), 2},
    {"trailing minus ends the number", "5-", ValueType::Single, kLevel, Single(0x00, 0x00, 0x20, 0x83), 1},
    {"second sign is no digit", "--5", ValueType::Single, kLevel, kZero, 1},
    {"negative zero", "-0", ValueType::Single, kLevel, kZero, 2},
    {"leading point", ".5", ValueType::Single, kLevel, Single(0x00, 0x00, 0x00, 0x80), 2},
    {"trailing point", "5.", ValueType::Single, kLevel, Single(0x00, 0x00, 0x20, 0x83), 2},
    {"lone point", ".", ValueType::Single, kLevel, kZero, 1},
    {"second point ends the number", "1.2.3", ValueType::Single, kLevel, Single(0x9A, 0x99, 0x19, 0x81), 3},
    {"leading blanks", "  7", ValueType::Single, kLevel, Single(0x00, 0x00, 0x60, 0x83), 3},
    {"trailing tab and line feed", "7\t\n", ValueType::Single, kLevel, Single(0x00, 0x00, 0x60, 0x83), 3},
    {"stops on the comma after blanks", "5  ,", ValueType::Single, kLevel, Single(0x00, 0x00, 0x20, 0x83), 3},
    {"text ends at a zero byte",
     "12\0"
     "34"sv,
     ValueType::Single, kLevel, Single(0x00, 0x00, 0x40, 0x84), 2},
    {"letters are no number", "X1", ValueType::Single, kLevel, kZero, 0},
    {"exponent letter alone", "1E", ValueType::Single, kLevel, Single(0x00, 0x00, 0x00, 0x81), 2},
    {"exponent plus alone", "1E+", ValueType::Single, kLevel, Single(0x00, 0x00, 0x00, 0x81), 3},
    {"exponent minus alone", "1E-", ValueType::Single, kLevel, Single(0x00, 0x00, 0x00, 0x81), 3},
    {"blank in the exponent", "1E 5", ValueType::Single, kLevel, Single(0x00, 0x50, 0x43, 0x91), 4},
    {"exponent ends at a letter", "1E5X", ValueType::Single, kLevel, Single(0x00, 0x50, 0x43, 0x91), 3},
    {"lower-case exponent", "1e2", ValueType::Single, kLevel, Single(0x00, 0x00, 0x48, 0x87), 3},
    {"D exponent", "2D3", ValueType::Single, kLevel, Single(0x00, 0x00, 0x7A, 0x8B), 3},
    {"type suffix is passed over", "1.5!", ValueType::Single, kLevel, Single(0x00, 0x00, 0x40, 0x81), 4},
    {"blanks after a suffix are passed over", "1.5!  ,", ValueType::Single, kLevel, Single(0x00, 0x00, 0x40, 0x81), 6},
    {"no exponent after a suffix", "1%E5", ValueType::Single, kLevel, Single(0x00, 0x00, 0x00, 0x81), 2},
    {"exponent counts digits past 38 places", "1000000000000000000000000000000000000000000000000000000000000E-30",
     ValueType::Single, kLevel, Single(0xCA, 0xF2, 0x49, 0xE4), 65},
    {"exponent counts a hundred places after the point",
     ".00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001E100",
     ValueType::Single, kLevel, Single(0xCD, 0xCC, 0x4C, 0x7D), 106},
};

const std::vector<ConversionCase> kSingleCases = {
    {"largest exact digit value", "16777215", ValueType::Single, kLevel, Single(0xFF, 0xFF, 0x7F, 0x98), 8},
    {"tie rounds to even", "16777217", ValueType::Single, kLevel, Single(0x00, 0x00, 0x00, 0x99), 8},
    {"nine digits", "123456789", ValueType::Single, kLevel, Single(0xA3, 0x79, 0x6B, 0x9B), 9},
    {"fraction past 24 bits", "1234567.89", ValueType::Single, kLevel, Single(0x3F, 0xB4, 0x16, 0x95), 10},
    {"long digit string", "99999999999999999999", ValueType::Single, kLevel, Single(0xEC, 0x78, 0x2D, 0xC3), 20},
    {"tenth", "0.1", ValueType::Single, kLevel, Single(0xCD, 0xCC, 0x4C, 0x7D), 3},
    {"ten to the 38", "1E38", ValueType::Single, kLevel, Single(0x99, 0x76, 0x16, 0xFF), 4},
    {"largest single", "1.70141173E38", ValueType::Single, kLevel, Single(0xFF, 0xFF, 0x7F, 0xFF), 13},
    {"final rounding passes the largest", "1.7014118E38", ValueType::Single, kLevel, kOverflow, 0},
    {"product passes the largest", "2E38", ValueType::Single, kLevel, kOverflow, 0},
    {"exponent above 38", "1E39", ValueType::Single, kLevel, kOverflow, 0},
    {"exponent above 38 with zero digits", "0E39", ValueType::Single, kLevel, kOverflow, 0},
    {"digits and exponent add to 38", "0.001E41", ValueType::Single, kLevel, Single(0x99, 0x76, 0x16, 0xFF), 8},
    {"39 digits", "170141183460469231731687303715884105727", ValueType::Single, kLevel, kOverflow, 0},
    {"remainder breaks a quotient tie", "0.001", ValueType::Single, kLevel, Single(0x6F, 0x12, 0x03, 0x77), 5},
    {"ten to the minus 38", "1E-38", ValueType::Single, kLevel, Single(0xDD, 0xC7, 0x59, 0x02), 5},
    {"smallest single", "2.9387359E-39", ValueType::Single, kLevel, Single(0x00, 0x00, 0x00, 0x01), 13},
    {"just below the smallest", "2.9387358E-39", ValueType::Single, kLevel, kZero, 13},
    {"ten to the minus 39", "1E-39", ValueType::Single, kLevel, kZero, 5},
    {"below 2^-128 before rounding", "1.5E-39", ValueType::Single, kLevel, kZero, 7},
    {"ten to the minus 45", "1E-45", ValueType::Single, kLevel, kZero, 5},
    {"lowered exponent and divided", "3E-39", ValueType::Single, kLevel, Single(0x1E, 0xAB, 0x02, 0x01), 5},
    {"four times ten to the minus 39", "4E-39", ValueType::Single, kLevel, Single(0x7D, 0x39, 0x2E, 0x01), 5},
    {"divided by the last power", "30000000000000000E-55", ValueType::Single, kLevel, Single(0x1E, 0xAB, 0x02, 0x01),
     21},
    {"exponent below -55 with zero digits", "0E-40", ValueType::Single, kLevel, kZero, 5},
    {"40 places after the point", "0.000000000000000000000000000000000000001", ValueType::Single, kLevel, kZero, 41},
    {"exponent clamps at 32767 below", "1E-99999", ValueType::Single, kLevel, kZero, 8},
    {"exponent clamps at 32767 above", "1E99999", ValueType::Single, kLevel, kOverflow, 0},
    {"exponent is not folded into 16 bits", "1E65536", ValueType::Single, kLevel, kOverflow, 0},
    {"negative exponent is not folded into 16 bits", "1E-65536", ValueType::Single, kLevel, kZero, 8},
    {"clamped exponent with long digits", "100000000000000000000E32767", ValueType::Single, kLevel, kOverflow, 0},
    {"clamped negative exponent", "0.01E-32767", ValueType::Single, kLevel, kZero, 11},
};

const std::vector<ConversionCase> kRadixCases = {
    {"hexadecimal", "&HFF", ValueType::Single, kLevel, Single(0x00, 0x00, 0x7F, 0x88), 4},
    {"lower-case hexadecimal", "&hff", ValueType::Single, kLevel, Single(0x00, 0x00, 0x7F, 0x88), 4},
    {"blanks between hex digits", "&H 1 2", ValueType::Single, kLevel, Single(0x00, 0x00, 0x10, 0x85), 6},
    {"bare ampersand is octal", "&17", ValueType::Single, kLevel, Single(0x00, 0x00, 0x70, 0x84), 3},
    {"octal", "&O17", ValueType::Single, kLevel, Single(0x00, 0x00, 0x70, 0x84), 4},
    {"all sixteen bits set", "&HFFFF", ValueType::Single, kLevel, Single(0x00, 0x00, 0x80, 0x81), 6},
    {"sign bit alone", "&H8000", ValueType::Single, kLevel, Single(0x00, 0x00, 0x80, 0x90), 6},
    {"sixteen octal bits", "&O177777", ValueType::Single, kLevel, Single(0x00, 0x00, 0x80, 0x81), 8},
    {"seventeen hex bits", "&H10000", ValueType::Single, kLevel, kOverflow, 0},
    {"seventeen octal bits", "&O200000", ValueType::Single, kLevel, kOverflow, 0},
    {"no hex digits", "&H", ValueType::Single, kLevel, kZero, 2},
    {"ampersand alone", "&", ValueType::Single, kLevel, kZero, 1},
    {"letter past F", "&HG", ValueType::Single, kLevel, kZero, 2},
    {"eight is no octal digit", "&O8", ValueType::Single, kLevel, kZero, 2},
    {"exponent after octal", "&O17E2", ValueType::Single, kLevel, Single(0x00, 0x80, 0x3B, 0x8B), 6},
    {"E is a hex digit", "&H1E2", ValueType::Single, kLevel, Single(0x00, 0x00, 0x71, 0x89), 5},
    {"no sign before the ampersand", "-&H1", ValueType::Single, kLevel, kZero, 1},
    {"hexadecimal to integer", "&H8000", ValueType::Integer, kLevel, Integer(-32768), 6},
    {"hexadecimal to double", "&HFFFF", ValueType::Double, kLevel,
     Double(0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x81), 6},
};

const std::vector<ConversionCase> kIntegerCases = {
    {"half rounds up", "2.5", ValueType::Integer, kLevel, Integer(3), 3},
    {"half", "0.5", ValueType::Integer, kLevel, Integer(1), 3},
    {"negative half rounds away", "-2.5", ValueType::Integer, kLevel, Integer(-3), 4},
    {"minus one half", "-0.5", ValueType::Integer, kLevel, Integer(-1), 4},
    {"below one half", "0.49", ValueType::Integer, kLevel, Integer(0), 4},
    {"rounds up to the largest", "32766.5", ValueType::Integer, kLevel, Integer(32767), 7},
    {"smallest", "-32768.4", ValueType::Integer, kLevel, Integer(-32768), 8},
    {"out of range", "40000", ValueType::Integer, kLevel, kOverflow, 0},
    {"rounds past the largest", "32767.5", ValueType::Integer, kLevel, kOverflow, 0},
    {"rounds past the smallest", "-32768.5", ValueType::Integer, kLevel, kOverflow, 0},
    {"huge value", "1E30", ValueType::Integer, kLevel, kOverflow, 0},
    {"tiny value", "1E-30", ValueType::Integer, kLevel, Integer(0), 5},
    {"only the top 24 bits count", "2.4999999", ValueType::Integer, kLevel, Integer(2), 9},
    {"long fraction rounded to 56 bits first", "2.49999999999999999", ValueType::Integer, kLevel, Integer(3), 19},
    {"floor of a half", "2.5", ValueType::Integer, kFloorLevel, Integer(2), 3},
    {"floor of a negative half", "-2.5", ValueType::Integer, kFloorLevel, Integer(-3), 4},
    {"floor of a negative quarter", "-0.25", ValueType::Integer, kFloorLevel, Integer(-1), 5},
    {"floor of a tiny negative", "-1E-30", ValueType::Integer, kFloorLevel, Integer(-1), 6},
    {"floor below the largest", "32767.9", ValueType::Integer, kFloorLevel, Integer(32767), 7},
    {"floor at the smallest", "-32768", ValueType::Integer, kFloorLevel, Integer(-32768), 6},
    {"floor past the smallest", "-32768.5", ValueType::Integer, kFloorLevel, kOverflow, 0},
    {"floor of the top 24 bits", "-2.4999999", ValueType::Integer, kFloorLevel, Integer(-3), 10},
};

const std::vector<ConversionCase> kDoubleCases = {
    {"tenth", "0.1", ValueType::Double, kLevel, Double(0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D), 3},
    {"two and a half", "2.5", ValueType::Double, kLevel, Double(0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x82), 3},
    {"second point ends the number", "1.2.3", ValueType::Double, kLevel,
     Double(0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0x19, 0x81), 3},
    {"largest double", "1.7014118346046923E38", ValueType::Double, kLevel,
     Double(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF), 21},
    {"product rounds past the largest", "1.7014118346046924E38", ValueType::Double, kLevel, kOverflow, 0},
    {"above the largest single", "1.7014118E38", ValueType::Double, kLevel,
     Double(0xE2, 0x3D, 0xA5, 0xA8, 0xFF, 0xFF, 0x7F, 0xFF), 12},
    {"digit value tie rounds to even", "9223372036854775936", ValueType::Double, kLevel,
     Double(0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0), 19},
    {"digit value tie rounds up to even", "9223372036854776192", ValueType::Double, kLevel,
     Double(0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0), 19},
    {"dropped digit breaks the tie", "9223372036854775936.1", ValueType::Double, kLevel,
     Double(0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0), 21},
    {"dropped zero keeps the tie", "9223372036854775936.0", ValueType::Double, kLevel,
     Double(0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0), 21},
    {"digits past the gathered ones raise the exponent", "12345678901234567890123", ValueType::Double, kLevel,
     Double(0x51, 0x9C, 0x9D, 0x93, 0xAD, 0x50, 0x27, 0xCA), 23},
    {"remainder breaks a quotient tie", "1E-7", ValueType::Double, kLevel,
     Double(0x43, 0x7A, 0xE5, 0xD5, 0x94, 0xBF, 0x56, 0x69), 4},
    {"ten to the minus 38", "1E-38", ValueType::Double, kLevel, Double(0x22, 0xC7, 0x53, 0xED, 0xDC, 0xC7, 0x59, 0x02),
     5},
    {"lowered exponent and divided", "3E-39", ValueType::Double, kLevel,
     Double(0x15, 0x11, 0xFF, 0x27, 0x1E, 0xAB, 0x02, 0x01), 5},
    {"below 2^-128", "1.5E-39", ValueType::Double, kLevel, kZero, 7},
    {"exponent above 38", "1E39", ValueType::Double, kLevel, kOverflow, 0},
};

TEST(ParseNumberTest, Syntax) { ExpectConversions(kSyntaxCases); }
TEST(ParseNumberTest, SingleRoundingAndLimits) { ExpectConversions(kSingleCases); }
TEST(ParseNumberTest, RadixNumbers) { ExpectConversions(kRadixCases); }
TEST(ParseNumberTest, IntegerTarget) { ExpectConversions(kIntegerCases); }
TEST(ParseNumberTest, DoubleTarget) { ExpectConversions(kDoubleCases); }

// Every character goes through SkipBlanks: a blank after each character and the
// letters in lower case change nothing but where the position ends.
TEST(ParseNumberTest, BlanksAndCaseDoNotMatter) {
    constexpr std::string_view kBlanks = " \t\n";
    for (const auto* table : {&kSyntaxCases, &kSingleCases, &kRadixCases, &kIntegerCases, &kDoubleCases}) {
        for (const ConversionCase& row : *table) {
            std::string spread;
            for (std::size_t i = 0; i < row.text.size(); ++i) {
                const char character = row.text[i];
                spread += character >= 'A' && character <= 'Z' ? static_cast<char>(character + 0x20) : character;
                spread += kBlanks[i % kBlanks.size()];
            }
            SCOPED_TRACE(std::string{row.name} + ": \"" + spread + "\"");
            ExpectConversion(row, spread, 2 * row.stop);
        }
    }
}

TEST(ParseNumberTest, StartsAtThePosition) {
    constexpr std::string_view kText = "1,-2.5";
    std::size_t position = 2;
    const Accumulator result = ParseNumber(Bytes(kText), position, ValueType::Single, kLevel);
    EXPECT_EQ(result.bytes, Single(0x00, 0x00, 0xA0, 0x82).bytes);
    EXPECT_EQ(position, kText.size());
}

TEST(AccumulatorTest, ViewsOfTheRegister) {
    const Accumulator accumulator{{0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x86, 0x87}};
    EXPECT_EQ(accumulator.Single(), (SingleValue{{0xFE, 0xFF, 0x86, 0x87}}));
    EXPECT_EQ(accumulator.Double(), (DoubleValue{{0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x86, 0x87}}));
    EXPECT_EQ(accumulator.Integer(), -2);
}

struct SkipCase {
    std::string_view name;
    std::string_view text;
    std::size_t start;
    uint8_t character;
    std::size_t position;
};

TEST(SkipBlanksTest, PassesBlanksAndRaisesLetters) {
    const std::vector<SkipCase> table = {
        {"no blanks", "5", 0, '5', 0},
        {"space, tab and line feed", " \t\nx", 0, 'X', 3},
        {"from the middle", "ab  c", 2, 'C', 4},
        {"first letter", "a", 0, 'A', 0},
        {"last letter", "z", 0, 'Z', 0},
        {"just before the letters", "`", 0, '`', 0},
        {"just after the letters", "{", 0, '{', 0},
        {"upper case stays", "Q", 0, 'Q', 0},
        {"carriage return is no blank", "\r5", 0, '\r', 0},
        {"high byte is not raised", "\xE1", 0, 0xE1, 0},
        {"empty text", "", 0, 0, 0},
        {"only blanks", "   ", 0, 0, 3},
        {"zero byte ends the text",
         "  \0"
         "5"sv,
         0, 0, 2},
        {"at the end already", "ab", 2, 0, 2},
    };
    for (const SkipCase& row : table) {
        SCOPED_TRACE(row.name);
        std::size_t position = row.start;
        EXPECT_EQ(SkipBlanks(Bytes(row.text), position), row.character);
        EXPECT_EQ(position, row.position);
    }
}

}  // namespace
}  // namespace console
