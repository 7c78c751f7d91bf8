#include "console/private/number_conversion.h"

#include <algorithm>
#include <bit>

#include "runtime/run_error.h"

namespace console {
namespace {

// Wide enough for the exact product of two 56-bit mantissas and for a 56-bit
// mantissa shifted left by 58 bits before a division.
__extension__ using Uint128 = unsigned __int128;

constexpr int32_t kExponentBias = 128;
constexpr int32_t kLargestExponent = 255;
constexpr int kSingleBits = 24;
constexpr int kDoubleBits = 56;

// Digit values from 2^24 on no longer fit a single mantissa exactly.
constexpr uint64_t kSingleDigitLimit = uint64_t{1} << kSingleBits;
// From 1999h * 2^48 on, one more digit could carry N past 64 bits.
constexpr uint64_t kDoubleDigitLimit = uint64_t{0x1999} << 48;
constexpr int32_t kExponentDigitsLimit = 32767;
constexpr int64_t kLargestPower = 38;
constexpr int64_t kSmallestPower = -55;
constexpr uint8_t kFloorConventionLevel = 4;

// A number taken apart for arithmetic. The exponent is held wider than its byte so
// that a result past 255 or below 1 is caught before it is stored. A non-zero number
// has the top bit of its `width`-bit mantissa set and is
// (-1)^negative * mantissa * 2^(exponent - 128 - width); exponent 0 is zero.
struct Number {
    bool negative = false;
    int32_t exponent = 0;
    uint64_t mantissa = 0;
};

// The single and double formats both keep one exponent byte after the mantissa.
constexpr int MantissaBits(ValueType precision) { return (static_cast<int>(precision) - 1) * 8; }

constexpr int BitLength(Uint128 value) {
    const auto high = static_cast<uint64_t>(value >> 64);
    return high != 0 ? 64 + static_cast<int>(std::bit_width(high))
                     : static_cast<int>(std::bit_width(static_cast<uint64_t>(value)));
}

// Forms (-1)^negative * magnitude * 2^scale with a `width`-bit mantissa, rounded to
// nearest with ties to even. Every bit below the first dropped one counts, so a
// caller with an inexact magnitude at least two bits wider than `width` folds the
// rest into bit 0. A result below 2^-128 is zero, decided before rounding; one whose
// exponent passes 255, before or after the rounding carry, overflows.
constexpr Number Round(bool negative, Uint128 magnitude, int32_t scale, int width) {
    if (magnitude == 0) {
        return {};
    }
    const int length = BitLength(magnitude);
    int32_t exponent = length + scale + kExponentBias;
    if (exponent < 1) {
        return {};
    }
    uint64_t mantissa = 0;
    if (length <= width) {
        mantissa = static_cast<uint64_t>(magnitude) << (width - length);
    } else {
        const int dropped = length - width;
        mantissa = static_cast<uint64_t>(magnitude >> dropped);
        const Uint128 rest = magnitude & ((Uint128{1} << dropped) - 1);
        const Uint128 half = Uint128{1} << (dropped - 1);
        if (rest > half || (rest == half && (mantissa & 1) != 0)) {
            ++mantissa;
            if (mantissa >> width != 0) {
                mantissa >>= 1;
                ++exponent;
            }
        }
    }
    if (exponent > kLargestExponent) {
        runtime::RaiseError(runtime::RunError::Overflow);
    }
    return {negative, exponent, mantissa};
}

template <std::size_t Size>
constexpr std::array<uint8_t, Size> Pack(const Number& number) {
    std::array<uint8_t, Size> bytes{};
    if (number.exponent == 0) {
        return bytes;
    }
    for (std::size_t i = 0; i + 1 < Size; ++i) {
        bytes[i] = static_cast<uint8_t>(number.mantissa >> (8 * i));
    }
    // The leading mantissa bit is implied; its place holds the sign.
    bytes[Size - 2] = static_cast<uint8_t>((bytes[Size - 2] & 0x7F) | (number.negative ? 0x80 : 0));
    bytes[Size - 1] = static_cast<uint8_t>(number.exponent);
    return bytes;
}

template <std::size_t Size>
constexpr Number Unpack(const std::array<uint8_t, Size>& bytes) {
    if (bytes[Size - 1] == 0) {
        return {};
    }
    uint64_t mantissa = uint64_t{1} << (8 * (Size - 1) - 1);
    for (std::size_t i = 0; i + 1 < Size; ++i) {
        const uint8_t byte = i + 2 == Size ? bytes[i] & 0x7F : bytes[i];
        mantissa |= uint64_t{byte} << (8 * i);
    }
    return {(bytes[Size - 2] & 0x80) != 0, bytes[Size - 1], mantissa};
}

// Entries from 39 on stand for 10^n * 2^-128: 10^n itself would need an exponent
// byte above 255.
constexpr std::size_t kPowerCount = 57;
constexpr std::size_t kFirstLoweredPower = 39;

// 10^n rounded to a 56-bit mantissa, from the exact power held in 32-bit limbs
// (least significant first; 10^56 takes 187 bits).
constexpr DoubleValue ExactPowerOfTen(std::size_t n) {
    std::array<uint32_t, 6> limbs{1};
    for (std::size_t step = 0; step < n; ++step) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t product = uint64_t{limb} * 10 + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
    }
    std::size_t top = limbs.size() - 1;
    while (limbs[top] == 0) {
        --top;
    }
    // The top three limbs give at least 65 bits; the limbs below them only decide
    // whether the rounding sees a non-zero rest.
    const std::size_t low = top >= 2 ? top - 2 : 0;
    Uint128 magnitude = 0;
    for (std::size_t i = top + 1; i-- > low;) {
        magnitude = magnitude << 32 | limbs[i];
    }
    if (std::any_of(limbs.begin(), limbs.begin() + static_cast<std::ptrdiff_t>(low),
                    [](uint32_t limb) { return limb != 0; })) {
        magnitude |= 1;
    }
    const auto scale = static_cast<int32_t>(32 * low) - (n >= kFirstLoweredPower ? kExponentBias : 0);
    return DoubleValue{Pack<8>(Round(false, magnitude, scale, kDoubleBits))};
}

constexpr std::array<DoubleValue, kPowerCount> kPowerTable = [] {
    std::array<DoubleValue, kPowerCount> table{};
    for (std::size_t n = 0; n < kPowerCount; ++n) {
        table[n] = ExactPowerOfTen(n);
    }
    return table;
}();

// The rows published with the format.
static_assert(kPowerTable[0] == DoubleValue{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}});
static_assert(kPowerTable[1] == DoubleValue{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x84}});
static_assert(kPowerTable[10] == DoubleValue{{0x00, 0x00, 0x00, 0x00, 0xF9, 0x02, 0x15, 0xA2}});
static_assert(kPowerTable[24] == DoubleValue{{0xA1, 0xED, 0xCC, 0xCE, 0x1B, 0xC2, 0x53, 0xD0}});
static_assert(kPowerTable[25] == DoubleValue{{0x85, 0x14, 0x40, 0x61, 0x51, 0x59, 0x04, 0xD4}});
static_assert(kPowerTable[38] == DoubleValue{{0x89, 0x0D, 0xB5, 0x50, 0x99, 0x76, 0x16, 0xFF}});
static_assert(kPowerTable[39] == DoubleValue{{0xEB, 0x50, 0xE2, 0xA4, 0x3F, 0x14, 0x3C, 0x82}});
static_assert(kPowerTable[55] == DoubleValue{{0x07, 0xE2, 0xCF, 0x50, 0x4B, 0xCF, 0x50, 0xB7}});

// Rounding an entry up to 24 bits never carries out of the mantissa, so the single
// power needs no renormalising.
static_assert(std::none_of(kPowerTable.begin(), kPowerTable.end(), [](const DoubleValue& entry) {
    return entry.bytes[4] == 0xFF && entry.bytes[5] == 0xFF && (entry.bytes[6] & 0x7F) == 0x7F &&
           (entry.bytes[3] & 0x80) != 0;
}));

// The single power is the top half of the entry, plus one when bit 7 of byte 3 is set.
Number PowerOfTen(std::size_t n, ValueType precision) {
    const DoubleValue& entry = kPowerTable[n];
    if (precision == ValueType::Double) {
        return Unpack(entry.bytes);
    }
    Number power = Unpack(entry.TopHalf().bytes);
    power.mantissa += entry.bytes[3] >> 7;
    return power;
}

Number Multiply(const Number& left, const Number& right, int width) {
    return Round(left.negative != right.negative, Uint128{left.mantissa} * right.mantissa,
                 left.exponent + right.exponent - 2 * (kExponentBias + width), width);
}

Number Divide(const Number& dividend, const Number& divisor, int width) {
    // The mantissa ratio lies between 1/2 and 2, so this shift leaves a quotient two
    // or three bits wider than the mantissa, and bit 0 may stand for the remainder.
    const int shift = width + 2;
    const Uint128 numerator = Uint128{dividend.mantissa} << shift;
    Uint128 quotient = numerator / divisor.mantissa;
    if (numerator % divisor.mantissa != 0) {
        quotient |= 1;
    }
    return Round(dividend.negative != divisor.negative, quotient, dividend.exponent - divisor.exponent - shift, width);
}

// Scales a non-zero working value by 10^exponent, 0 < |exponent| <= 55, with one
// multiplication or division.
Number Scale(Number value, int64_t exponent, ValueType precision) {
    const auto n = static_cast<std::size_t>(exponent < 0 ? -exponent : exponent);
    const Number power = PowerOfTen(n, precision);
    if (n >= kFirstLoweredPower) {
        value.exponent -= kExponentBias;
    }
    const int width = MantissaBits(precision);
    return exponent > 0 ? Multiply(value, power, width) : Divide(value, power, width);
}

// The integer nearest to a value with a 24-bit mantissa, halves away from zero; at
// convention level 4 the next integer toward minus infinity.
int16_t ToInteger(const Number& value, uint8_t conventionLevel) {
    if (value.exponent == 0) {
        return 0;
    }
    // value = mantissa / 2^shift; a value of 2^23 or more is far out of range.
    const int32_t shift = kExponentBias + kSingleBits - value.exponent;
    if (shift <= 0) {
        runtime::RaiseError(runtime::RunError::Overflow);
    }
    // Past 25 bits of shift the result no longer changes, and the sums stay in 64 bits.
    const int bits = std::min<int32_t>(shift, 40);
    const uint64_t mantissa = value.mantissa;
    uint64_t magnitude = 0;
    if (conventionLevel == kFloorConventionLevel) {
        const uint64_t roundUp = value.negative ? (uint64_t{1} << bits) - 1 : 0;
        magnitude = (mantissa + roundUp) >> bits;
    } else {
        magnitude = (mantissa + (uint64_t{1} << (bits - 1))) >> bits;
    }
    const uint64_t limit = value.negative ? 32768 : 32767;
    if (magnitude > limit) {
        runtime::RaiseError(runtime::RunError::Overflow);
    }
    const auto integer = static_cast<int32_t>(magnitude);
    return static_cast<int16_t>(value.negative ? -integer : integer);
}

// Converts the working value to the target type in the accumulator's layout.
Accumulator Store(const Number& value, ValueType precision, ValueType target, uint8_t conventionLevel) {
    Accumulator accumulator;
    const int width = MantissaBits(precision);
    if (target == ValueType::Double) {
        accumulator.bytes = Pack<8>(value);
    } else if (target == ValueType::Integer) {
        // Only the sign, the exponent and the top 24 mantissa bits take part.
        Number top = value;
        top.mantissa >>= width - kSingleBits;
        const auto integer = static_cast<uint16_t>(ToInteger(top, conventionLevel));
        accumulator.bytes[4] = static_cast<uint8_t>(integer);
        accumulator.bytes[5] = static_cast<uint8_t>(integer >> 8);
    } else {
        const Number single = precision == ValueType::Single
                                  ? value
                                  : Round(value.negative, value.mantissa, value.exponent - kExponentBias - width,
                                          kSingleBits);
        const std::array<uint8_t, 4> bytes = Pack<4>(single);
        std::copy(bytes.begin(), bytes.end(), accumulator.bytes.begin() + 4);
    }
    return accumulator;
}

// Reads characters through SkipBlanks, so blanks count nowhere inside a number.
struct Reader {
    std::span<const uint8_t> text;
    std::size_t& position;

    // The next character, with the position left on it.
    uint8_t Next() const { return SkipBlanks(text, position); }
    void Pass() const { ++position; }
};

constexpr bool IsDecimalDigit(uint8_t character) { return character >= '0' && character <= '9'; }

// The digits and decimal point of a number, with the power of ten that scales them.
struct DecimalDigits {
    uint64_t value = 0;
    int64_t exponent = 0;
};

DecimalDigits ReadDecimalDigits(const Reader& reader) {
    DecimalDigits digits;
    // What each digit adds to the exponent: -1 after the point, one more once the
    // digit value holds all the digits it can.
    int16_t digitStep = 0;
    bool pointSeen = false;
    for (uint8_t character = reader.Next();; character = reader.Next()) {
        if (IsDecimalDigit(character)) {
            digits.exponent += digitStep;
            const auto digit = static_cast<uint8_t>(character - '0');
            if (digits.value >= kDoubleDigitLimit) {
                // A dropped digit that is not 0 leaves its trace for the rounding.
                if (digit != 0) {
                    digits.value |= 1;
                }
            } else {
                digits.value = digits.value * 10 + digit;
                if (digits.value >= kDoubleDigitLimit) {
                    ++digitStep;
                }
            }
        } else if (character == '.' && !pointSeen) {
            pointSeen = true;
            --digitStep;
        } else {
            return digits;
        }
        reader.Pass();
    }
}

// A hexadecimal digit for a 4-bit shift, an octal one for 3 bits; -1 for anything else.
constexpr int RadixDigit(uint8_t character, int shift) {
    int digit = -1;
    if (IsDecimalDigit(character)) {
        digit = character - '0';
    } else if (character >= 'A' && character <= 'F') {
        digit = character - 'A' + 10;
    }
    return digit < (1 << shift) ? digit : -1;
}

// After "&": "H" reads hexadecimal, "O" or any other character octal. The 16 bits
// are a two's complement integer.
int16_t ReadRadixNumber(const Reader& reader) {
    int shift = 3;
    const uint8_t selector = reader.Next();
    if (selector == 'H') {
        shift = 4;
        reader.Pass();
    } else if (selector == 'O') {
        reader.Pass();
    }
    uint16_t value = 0;
    for (int digit = RadixDigit(reader.Next(), shift); digit >= 0; digit = RadixDigit(reader.Next(), shift)) {
        if (value >> (16 - shift) != 0) {
            runtime::RaiseError(runtime::RunError::Overflow);
        }
        value = static_cast<uint16_t>(value << shift | digit);
        reader.Pass();
    }
    return static_cast<int16_t>(value);
}

// Reads a type suffix, which is passed over, or an exponent; returns the power of
// ten that the exponent adds.
int32_t ReadExponent(const Reader& reader) {
    const uint8_t marker = reader.Next();
    if (marker == '%' || marker == '#' || marker == '!') {
        reader.Pass();
        // As on every other way out, the position ends past the blanks that follow.
        reader.Next();
        return 0;
    }
    if (marker != 'E' && marker != 'D') {
        return 0;
    }
    reader.Pass();
    const uint8_t sign = reader.Next();
    if (sign == '-' || sign == '+') {
        reader.Pass();
    }
    // The value sticks at 32767, far beyond any exponent that gives a number.
    int32_t value = 0;
    for (uint8_t character = reader.Next(); IsDecimalDigit(character); character = reader.Next()) {
        value = std::min(value * 10 + (character - '0'), kExponentDigitsLimit);
        reader.Pass();
    }
    return sign == '-' ? -value : value;
}

}  // namespace

uint8_t SkipBlanks(std::span<const uint8_t> text, std::size_t& position) {
    for (; position < text.size(); ++position) {
        const uint8_t character = text[position];
        if (character != ' ' && character != '\t' && character != '\n') {
            return character >= 'a' && character <= 'z' ? static_cast<uint8_t>(character - 0x20) : character;
        }
    }
    return 0;
}

Accumulator ParseNumber(std::span<const uint8_t> text, std::size_t& position, ValueType target,
                        uint8_t conventionLevel) {
    const Reader reader{text, position};
    // Short digit strings are converted in single precision, longer ones and every
    // double target in double precision.
    ValueType precision = target == ValueType::Double ? ValueType::Double : ValueType::Single;
    Number value;
    int64_t exponent = 0;
    const uint8_t first = reader.Next();
    if (first == '&') {
        reader.Pass();
        const int32_t integer = ReadRadixNumber(reader);
        value = Round(integer < 0, static_cast<uint32_t>(integer < 0 ? -integer : integer), 0, MantissaBits(precision));
    } else {
        if (first == '-' || first == '+') {
            reader.Pass();
        }
        const DecimalDigits digits = ReadDecimalDigits(reader);
        // A digit value that reached 2^24 went on in 64 bits and is worked in double.
        if (digits.value >= kSingleDigitLimit) {
            precision = ValueType::Double;
        }
        value = Round(first == '-', digits.value, 0, MantissaBits(precision));
        exponent = digits.exponent;
    }
    exponent += ReadExponent(reader);
    if (exponent > kLargestPower) {
        runtime::RaiseError(runtime::RunError::Overflow);
    }
    if (exponent < kSmallestPower) {
        return Accumulator{};
    }
    if (exponent != 0 && value.exponent != 0) {
        value = Scale(value, exponent, precision);
    }
    return Store(value, precision, target, conventionLevel);
}

}  // namespace console
