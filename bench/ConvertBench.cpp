// The data files' number conversions against the C library's: a table of the
// numbers a client's files hold (small offsets and sizes, a few wide ones),
// converted one after the other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "base/VelConvert.h"
#include "bench/BenchCompare.h"

namespace {

// The initialiser runs for its side effect during static initialisation. It pairs two benchmarks
// by name, so the strings must stay equal to the function names given to BENCHMARK below.
const bool kIntCompared =
    bench::AddComparison("BM_VelAtoi", "BM_RuntimeAtoi", 0.0, "VelAtoi vs the C library's atoi");
const bool kInt64Compared = bench::AddComparison("BM_VelAtoi64", "BM_RuntimeStrtoll", 0.0,
                                                 "VelAtoi64 vs the C library's strtoll");
const bool kFloatCompared =
    bench::AddComparison("BM_VelAtof", "BM_RuntimeAtof", 0.0, "VelAtof vs the C library's atof");

// Shared by the 32-bit and 64-bit runs. Keep every entry within int: 2147483647 is the largest
// atoi can return, and beyond it atoi's behaviour is undefined.
const char* const kIntegers[] = {"0",  "48", "-2", "64",  "800", "-12", "1024", "30",
                                 "96", "7",  "-5", "120", "0",   "18",  "2147483647", "-99999"};
// The forms differ on purpose: a plain integer, signs, fractions and one exponent, 2.5e3, which is
// 2500.
const char* const kFloats[] = {"0.5", "1.25", "-3.75", "100", "0.001", "2.5e3", "12.125", "-0.2"};

void BM_VelAtoi(benchmark::State& state)
{
    // One iteration converts the whole table, so the reported time covers 16 conversions, not one.
    for (auto _ : state) {
        // DoNotOptimize makes the result count as used; without it the compiler could drop a
        // conversion whose value nobody reads.
        for (const char* psz : kIntegers)
            benchmark::DoNotOptimize(VelAtoi(psz));
    }
}

void BM_RuntimeAtoi(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* psz : kIntegers)
            benchmark::DoNotOptimize(std::atoi(psz));
    }
}

void BM_VelAtoi64(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* psz : kIntegers)
            benchmark::DoNotOptimize(VelAtoi64(psz));
    }
}

void BM_RuntimeStrtoll(benchmark::State& state)
{
    for (auto _ : state) {
        // Base 10 is fixed to match the decimal table; base 0 would take a leading 0 as octal.
        for (const char* psz : kIntegers)
            benchmark::DoNotOptimize(std::strtoll(psz, nullptr, 10));
    }
}

void BM_VelAtof(benchmark::State& state)
{
    // Here a pass is 8 conversions, so its time does not compare directly with the integer runs.
    for (auto _ : state) {
        for (const char* psz : kFloats)
            benchmark::DoNotOptimize(VelAtof(psz));
    }
}

void BM_RuntimeAtof(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* psz : kFloats)
            benchmark::DoNotOptimize(std::atof(psz));
    }
}

BENCHMARK(BM_VelAtoi);
BENCHMARK(BM_RuntimeAtoi);
BENCHMARK(BM_VelAtoi64);
BENCHMARK(BM_RuntimeStrtoll);
BENCHMARK(BM_VelAtof);
BENCHMARK(BM_RuntimeAtof);

} // namespace
