// CVelString's copy and destruction against std::string's for short and long
// texts, and Format against one vsnprintf of the same result.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/VelString.h"
#include "bench/BenchCompare.h"

namespace {

const bool kCompared =
    bench::AddComparison("BM_VelStringCopy/bytes:8", "BM_StdStringCopy/bytes:8", 0.0,
                         "copy + destruction vs std::string, 8 bytes") &&
    bench::AddComparison("BM_VelStringCopy/bytes:64", "BM_InterlockedPair", 1.15,
                         "copy + destruction, <= 1.15 x two interlocked operations, 64 bytes") &&
    bench::AddComparison("BM_VelStringCopy/bytes:64", "BM_StdStringCopy/bytes:64", 0.0,
                         "copy + destruction vs std::string, 64 bytes") &&
    bench::AddComparison("BM_VelStringFormat", "BM_Vsnprintf", 1.3, "Format, <= 1.3 x one vsnprintf");

// A text of nLen bytes.
std::string Text(int nLen)
{
    std::string str;
    for (int i = 0; i < nLen; ++i)
        str += static_cast<char>('a' + i % 26);
    return str;
}

void BM_VelStringCopy(benchmark::State& state)
{
    const CVelString strSource(Text(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        CVelString strCopy(strSource);
        benchmark::DoNotOptimize(strCopy.GetBuffer());
    }
}

void BM_StdStringCopy(benchmark::State& state)
{
    const std::string strSource(Text(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string strCopy(strSource);
        benchmark::DoNotOptimize(strCopy.data());
    }
}

// The physical limit of a shared copy and its destruction, and so the anchor of
// the copy's target: one interlocked increment and one decrement (what the
// two cost moves with the machine; a peer's copy moves with its library).
void BM_InterlockedPair(benchmark::State& state)
{
    int nRefs = 1;
    for (auto _ : state) {
        __atomic_add_fetch(&nRefs, 1, __ATOMIC_SEQ_CST);
        benchmark::DoNotOptimize(__atomic_sub_fetch(&nRefs, 1, __ATOMIC_SEQ_CST));
    }
}

// Each side registered right after the other, so that the two runs a ratio
// pairs are timed one right after the other.
BENCHMARK(BM_VelStringCopy)->Arg(8)->ArgName("bytes");
BENCHMARK(BM_StdStringCopy)->Arg(8)->ArgName("bytes");
BENCHMARK(BM_VelStringCopy)->Arg(64)->ArgName("bytes");
BENCHMARK(BM_InterlockedPair);
BENCHMARK(BM_StdStringCopy)->Arg(64)->ArgName("bytes");

// The formats: a selection key, and a message of the kind the library logs.
const char* const kFormats[] = {"Ani%d", "%s: read failed at section %d of %d"};

// One vsnprintf into a buffer on the stack.
int FormatOnce(char* pBuf, size_t nSize, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int n = std::vsnprintf(pBuf, nSize, pszFormat, args);
    va_end(args);
    return n;
}

const char kFileName[] = "ini/My3DEffect1024.ini";

void BM_VelStringFormat(benchmark::State& state)
{
    const bool bKey = state.range(0) == 0;
    CVelString str;
    for (auto _ : state) {
        if (bKey)
            str.Format(kFormats[0], 2);
        else
            str.Format(kFormats[1], kFileName, 1234, 2000);
        benchmark::DoNotOptimize(str.GetBuffer());
    }
}

void BM_Vsnprintf(benchmark::State& state)
{
    const bool bKey = state.range(0) == 0;
    char szBuf[256];
    for (auto _ : state) {
        if (bKey)
            benchmark::DoNotOptimize(FormatOnce(szBuf, sizeof(szBuf), kFormats[0], 2));
        else
            benchmark::DoNotOptimize(FormatOnce(szBuf, sizeof(szBuf), kFormats[1], kFileName, 1234, 2000));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_VelStringFormat)->Arg(0)->ArgName("format");
BENCHMARK(BM_Vsnprintf)->Arg(0)->ArgName("format");
BENCHMARK(BM_VelStringFormat)->Arg(1)->ArgName("format");
BENCHMARK(BM_Vsnprintf)->Arg(1)->ArgName("format");

} // namespace
