// The hub's start-up on a large client (two effect tables, a long selection
// file, a change list) against inih parsing the same bytes: the same five
// reads of the same four files.
#include <benchmark/benchmark.h>

#include <ini.h>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"

namespace {

const bool kCompared =
    bench::AddComparison("BM_StartHub", "BM_StartInih", 1.5, "start-up, <= 1.5 x inih on the same bytes");

// The hub reads the 800-wide table twice, once for each of its two modes.
const char* const kReads[] = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini",
                              "ini/My3DEffect800.ini", "ini/EffectChange.ini",
                              "ini/AniSelection.ini"};

// Writes the client's four data files into the working directory.
void WriteClient()
{
    const int nEffects = bench::Scaled(2000, 50);
    bench::WriteBytes("ini/My3DEffect1024.ini", bench::EffectTableText(nEffects));
    bench::WriteBytes("ini/My3DEffect800.ini", bench::EffectTableText(nEffects));
    bench::WriteBytes("ini/EffectChange.ini", bench::ChangeListText(bench::Scaled(100, 10)));
    bench::WriteBytes("ini/AniSelection.ini", bench::SelectionText(bench::Scaled(5000, 100), 50));
}

// Whether the hub read the last selection entry.
bool HubReadEverything()
{
    const int nLast = bench::Scaled(5000, 100) - 1;
    const std::string strFile = "ani/group" + std::to_string(nLast / 50) + ".ani";
    const std::string strTitle = "Face" + std::to_string(nLast);
    CMySize size = {0, 0};
    return QueryMyAniMgr()->GetAni(strFile.c_str(), strTitle.c_str(), 0).GetRealSize(size) != 0 &&
           size.iWidth == 64;
}

void BM_StartHub(benchmark::State& state)
{
    bench::ScratchDir dir("start");
    WriteClient();
    if (!HubReadEverything()) {
        state.SkipWithError("the hub did not read the selection file");
        DestroyVelLogic();
        return;
    }
    DestroyVelLogic();
    for (auto _ : state) {
        benchmark::DoNotOptimize(QueryVelLogic());
        state.PauseTiming();
        DestroyVelLogic();
        state.ResumeTiming();
    }
}

int CountingHandler(void* pUser, const char*, const char*, const char*)
{
    ++*static_cast<long long*>(pUser);
    return 1;
}

void BM_StartInih(benchmark::State& state)
{
    bench::ScratchDir dir("start");
    WriteClient();
    for (auto _ : state) {
        long long nKeys = 0;
        for (const char* pszFile : kReads) {
            if (ini_parse(pszFile, CountingHandler, &nKeys) < 0)
                state.SkipWithError("inih cannot open a file");
        }
        benchmark::DoNotOptimize(nKeys);
    }
}

BENCHMARK(BM_StartHub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartInih)->Unit(benchmark::kMillisecond);

} // namespace
