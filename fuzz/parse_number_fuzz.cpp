// Random text through ParseNumber for every target type. Besides running clean
// under the sanitizers, the results must keep the properties that hold for any text:
// the position stays inside the text and does not depend on the target, results are
// in canonical form, single and integer results agree with the double one, a minus
// sign only flips the sign, and blanks and letter case change nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "console/private/number_conversion.h"
#include "require.h"
#include "runtime/run_error.h"

namespace {

using fuzz_support::Require;

using console::Accumulator;
using console::ValueType;

__extension__ using Int128 = __int128;

constexpr uint8_t kNearestLevel = 5;
constexpr uint8_t kFloorLevel = 4;

// Where the text ends: at the first zero byte or at the end of the span.
std::size_t TextEnd(std::span<const uint8_t> text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != 0) {
        ++end;
    }
    return end;
}

struct Outcome {
    std::optional<Accumulator> result;  // nothing: overflow was raised
    std::size_t position = 0;
};

Outcome Convert(std::span<const uint8_t> text, ValueType target, uint8_t conventionLevel) {
    Outcome outcome;
    try {
        outcome.result = console::ParseNumber(text, outcome.position, target, conventionLevel);
    } catch (const runtime::RaisedError& error) {
        Require(error.code == runtime::RunError::Overflow, "overflow is the only error");
    }
    Require(outcome.position <= TextEnd(text), "position stays inside the text");
    return outcome;
}

// The value of a single as a signed fixed-point number with 40 fraction bits, the
// bits below those cut off; only for values below 2^80.
Int128 FixedPoint(const console::SingleValue& single) {
    const int exponent = single.bytes[3];
    if (exponent == 0) {
        return 0;
    }
    const Int128 mantissa = single.bytes[0] | single.bytes[1] << 8 | (single.bytes[2] | 0x80) << 16;
    const int shift = exponent - 152 + 40;
    Require(shift < 64, "fixed point only for small values");
    const Int128 magnitude = shift >= 0 ? mantissa << shift : shift > -64 ? mantissa >> -shift : 0;
    return (single.bytes[2] & 0x80) != 0 ? -magnitude : magnitude;
}

void CheckCanonical(const Outcome& outcome, ValueType target) {
    if (!outcome.result) {
        return;
    }
    const std::array<uint8_t, 8>& bytes = outcome.result->bytes;
    if (target == ValueType::Integer) {
        Require(bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0 && bytes[6] == 0 && bytes[7] == 0,
                "an integer fills bytes 4 and 5 only");
        return;
    }
    if (target == ValueType::Single) {
        Require(bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0, "a single fills bytes 4 to 7 only");
    }
    if (bytes[7] == 0) {
        Require(*outcome.result == Accumulator{}, "zero is all zero bytes");
    }
}

// A single result keeps within two units of its last place of the double result:
// the single path rounds the power of ten and the result, the double path barely.
void CheckSingleAgainstDouble(const Accumulator& single, const Accumulator& wide) {
    const int singleExponent = single.bytes[7];
    const int doubleExponent = wide.bytes[7];
    if (singleExponent == 0 || doubleExponent == 0) {
        Require(singleExponent <= 1 && doubleExponent <= 1, "only results next to 2^-128 may differ in zero");
        return;
    }
    Require((single.bytes[6] & 0x80) == (wide.bytes[6] & 0x80), "single and double agree in sign");
    const int gap = singleExponent - doubleExponent;
    Require(gap >= -1 && gap <= 1, "single and double agree in exponent");
    // Both magnitudes in units of 2^(lower exponent - 184).
    const int lower = std::min(singleExponent, doubleExponent);
    Int128 doubleMagnitude = 0;
    for (std::size_t i = 7; i-- > 0;) {
        doubleMagnitude = doubleMagnitude << 8 | (i == 6 ? wide.bytes[i] | 0x80 : wide.bytes[i]);
    }
    doubleMagnitude <<= doubleExponent - lower;
    const Int128 unit = Int128{1} << (32 + singleExponent - lower);
    const Int128 singleMagnitude = (single.bytes[4] | single.bytes[5] << 8 | (single.bytes[6] | 0x80) << 16) * unit;
    const Int128 difference = singleMagnitude > doubleMagnitude ? singleMagnitude - doubleMagnitude
                                                                : doubleMagnitude - singleMagnitude;
    Require(difference <= 2 * unit, "single within two units of the double");
}

// The integer is the single value rounded, give or take one unit of the single's
// last place: the integer looks at the double's top 24 bits unrounded.
void CheckIntegerAgainstSingle(const Accumulator& integer, const Accumulator& single, uint8_t level) {
    const Int128 value = FixedPoint(single.Single());
    const Int128 whole = Int128{integer.Integer()} * (Int128{1} << 40);
    // A single below 2^16 has at least 8 fraction bits; one more for the cut-off bits.
    const Int128 unit = (Int128{1} << 32) + 1;
    const Int128 half = Int128{1} << 39;
    if (level == kFloorLevel) {
        Require(whole <= value + unit && value < whole + (Int128{1} << 40) + unit, "floor of the value");
    } else {
        const Int128 difference = whole > value ? whole - value : value - whole;
        Require(difference <= half + unit, "nearest integer to the value");
    }
}

void CheckNegated(std::span<const uint8_t> text, const Outcome& positive, ValueType target) {
    std::vector<uint8_t> negated{'-'};
    negated.insert(negated.end(), text.begin(), text.end());
    const Outcome negative = Convert(negated, target, kNearestLevel);
    if (target == ValueType::Integer) {
        // Only the range differs: -32768 has no positive counterpart.
        if (positive.result) {
            Require(negative.result && negative.result->Integer() == -positive.result->Integer(),
                    "minus negates the integer");
        }
        return;
    }
    Require(positive.result.has_value() == negative.result.has_value(), "minus keeps an overflow");
    if (!positive.result) {
        return;
    }
    Require(negative.position == positive.position + 1, "minus moves the end by one");
    Accumulator expected = *positive.result;
    if (expected.bytes[7] != 0) {
        expected.bytes[6] ^= 0x80;
    }
    Require(*negative.result == expected, "minus flips the sign bit only");
}

void CheckSpread(std::span<const uint8_t> text, const Outcome& plain, ValueType target, uint8_t level) {
    std::vector<uint8_t> spread;
    for (const uint8_t character : text) {
        spread.push_back(character >= 'A' && character <= 'Z' ? static_cast<uint8_t>(character + 0x20) : character);
        spread.push_back(' ');
    }
    const Outcome outcome = Convert(spread, target, level);
    Require(outcome.result == plain.result, "blanks and case change no result");
    if (plain.result) {
        Require(outcome.position == 2 * plain.position, "blanks and case change no end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> text{data, size};
    const Outcome single = Convert(text, ValueType::Single, kNearestLevel);
    const Outcome wide = Convert(text, ValueType::Double, kNearestLevel);
    const Outcome nearest = Convert(text, ValueType::Integer, kNearestLevel);
    const Outcome floor = Convert(text, ValueType::Integer, kFloorLevel);

    std::optional<std::size_t> position;
    for (const auto& [outcome, target] :
         {std::pair{&single, ValueType::Single}, std::pair{&wide, ValueType::Double},
          std::pair{&nearest, ValueType::Integer}, std::pair{&floor, ValueType::Integer}}) {
        CheckCanonical(*outcome, target);
        if (outcome->result) {
            Require(!position || *position == outcome->position, "the end does not depend on the target");
            position = outcome->position;
        }
    }
    if (single.result && wide.result) {
        CheckSingleAgainstDouble(*single.result, *wide.result);
    }
    if (single.result && nearest.result) {
        CheckIntegerAgainstSingle(*nearest.result, *single.result, kNearestLevel);
    }
    if (single.result && floor.result) {
        CheckIntegerAgainstSingle(*floor.result, *single.result, kFloorLevel);
    }
    if (size > 0 && ((data[0] >= '0' && data[0] <= '9') || data[0] == '.')) {
        CheckNegated(text, single, ValueType::Single);
        CheckNegated(text, wide, ValueType::Double);
        CheckNegated(text, nearest, ValueType::Integer);
    }
    CheckSpread(text, single, ValueType::Single, kNearestLevel);
    CheckSpread(text, wide, ValueType::Double, kNearestLevel);
    CheckSpread(text, floor, ValueType::Integer, kFloorLevel);
    return 0;
}
