// ParseNumber to single precision against std::from_chars for float, on the same
// texts. Each iteration converts the whole set with both, timing each pass, so the
// two throughputs and their ratio come from the same run.

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/private/number_conversion.h"

namespace {

constexpr uint8_t kConventionLevel = 5;

using Clock = std::chrono::steady_clock;

const std::vector<std::string_view> kShortIntegers = {
    "7", "42", "365", "1024", "65535", "123456", "-17", "9999999",
};

const std::vector<std::string_view> kDecimals = {
    "3.14159", "-0.5", "12.5", "0.001", "2.71828", "1234.5678", "-99.99", "0.1",
};

const std::vector<std::string_view> kLongDigitStrings = {
    "12345678901234567890123",
    "3.14159265358979323846",
    "0.000123456789012345678",
    "99999999999999999999",
    "16777217",
    "123456789",
    "2718281828459045235360",
    "-1.41421356237309504880",
};

const std::vector<std::string_view> kExponents = {
    "6.02214E23", "1.5E-30", "1E38", "2.9387359E-39", "-4.2E10", "7E-5", "1.70141173E38", "3E-39",
};

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void CompareWithFromChars(benchmark::State& state, const std::vector<std::string_view>& texts) {
    // Enough passes per timed stretch that the clock reads do not weigh.
    constexpr int kPasses = 64;
    Clock::duration parseTime{};
    Clock::duration fromCharsTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int pass = 0; pass < kPasses; ++pass) {
            for (std::string_view text : texts) {
                std::size_t position = 0;
                const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(text.data()), text.size()};
                benchmark::DoNotOptimize(
                    console::ParseNumber(bytes, position, console::ValueType::Single, kConventionLevel));
                benchmark::DoNotOptimize(position);
            }
        }
        const Clock::time_point middle = Clock::now();
        for (int pass = 0; pass < kPasses; ++pass) {
            for (std::string_view text : texts) {
                float value = 0;
                benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
                benchmark::DoNotOptimize(value);
            }
        }
        parseTime += middle - start;
        fromCharsTime += Clock::now() - middle;
    }
    const auto conversions = static_cast<double>(state.iterations() * kPasses * texts.size());
    const double parseRate = conversions / Seconds(parseTime);
    const double fromCharsRate = conversions / Seconds(fromCharsTime);
    state.counters["ParseNumber/s"] = parseRate;
    state.counters["from_chars/s"] = fromCharsRate;
    // Above 1 ParseNumber is the faster of the two.
    state.counters["speed_ratio"] = parseRate / fromCharsRate;
}

BENCHMARK_CAPTURE(CompareWithFromChars, short_integers, kShortIntegers);
BENCHMARK_CAPTURE(CompareWithFromChars, decimals, kDecimals);
BENCHMARK_CAPTURE(CompareWithFromChars, long_digit_strings, kLongDigitStrings);
BENCHMARK_CAPTURE(CompareWithFromChars, exponents, kExponents);

}  // namespace

BENCHMARK_MAIN();
