// The art readers on the pieces that make them work hardest, each against a
// plain piece of the same format, size and canvas that only writes characters.
// Each iteration reads both, timing each, so the two times and their ratio come
// from the same run: a reader whose work is bounded by its bytes keeps the ratio
// a small number at every size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "art/hostile_pieces.h"
#include "art/readers.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration TimeOfReading(const art_pieces::Bytes& file, art::Format format) {
    const Clock::time_point start = Clock::now();
    art::Piece piece = art::ReadPiece(file, format, art_hostile::WidestReading());
    benchmark::DoNotOptimize(piece);
    return Clock::now() - start;
}

void AgainstPlain(benchmark::State& state, const art_hostile::HostilePattern& pattern, std::size_t bytes) {
    const art_pieces::Bytes hostile = art_hostile::HostilePieceOfSize(pattern, bytes);
    const art_pieces::Bytes plain = art_hostile::PlainPiece(pattern.format, hostile.size());
    Clock::duration hostileTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        hostileTime += TimeOfReading(hostile, pattern.format);
        plainTime += TimeOfReading(plain, pattern.format);
    }
    const auto milliseconds = [&state](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["hostile_ms"] = milliseconds(hostileTime);
    state.counters["plain_ms"] = milliseconds(plainTime);
    state.counters["times_plain"] = milliseconds(hostileTime) / milliseconds(plainTime);
    state.counters["bytes"] = static_cast<double>(hostile.size());
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::size_t bytes : {std::size_t{8} << 10, std::size_t{64} << 10, std::size_t{4} << 20}) {
        for (const art_hostile::HostilePattern& pattern : art_hostile::HostilePatterns()) {
            benchmark::RegisterBenchmark(
                (std::string(pattern.name) + "/" + std::to_string(bytes >> 10) + "KiB").c_str(), AgainstPlain, pattern,
                bytes)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
