// The hub's start-up on clients of three sizes (two effect tables, a
// selection file, a change list) against inih parsing the same bytes: the
// same five reads of the same four files, inih's handler only counting. Also
// the hub's teardown against its start-up, and the memory the hub holds
// after loading the middle-sized (12 MB) client against its files' bytes.
#include <benchmark/benchmark.h>

#include <ini.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"

namespace {

const bool kCompared =
    bench::AddComparison("BM_StartHub", "BM_StartInih", 0.5, "start-up, <= 0.5 x inih on the same bytes") &&
    bench::AddComparison("BM_StopHub", "BM_StartHub", 0.2, "teardown, <= 0.2 x the start-up") &&
    bench::AddCounterTarget("BM_HubMemory", "retained_x", 1.8, "retained memory, <= 1.8 x the files' bytes") &&
    bench::AddCounterTarget("BM_HubMemory", "peak_x", 2.5, "peak memory, <= 2.5 x the files' bytes");

// The hub reads the 800-wide table twice, once for each of its two modes.
const char* const kReads[] = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini",
                              "ini/My3DEffect800.ini", "ini/EffectChange.ini",
                              "ini/AniSelection.ini"};
const char* const kFiles[] = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini",
                              "ini/EffectChange.ini", "ini/AniSelection.ini"};

const int kPerGroup = 50;   // selection entries per animation file

// A client's size: selection entries and sections of each effect table.
struct ClientSize {
    int nEntries;
    int nEffects;
};

// Size 0, 1 or 2 of the benchmark argument; 1 is the 12 MB client.
ClientSize SizeOf(int nSize)
{
    static const ClientSize kFull[]  = {{5000, 2000}, {120000, 20000}, {300000, 60000}};
    static const ClientSize kQuick[] = {{100, 50}, {150, 60}, {200, 70}};
    return bench::IsQuick() ? kQuick[nSize] : kFull[nSize];
}

// Writes the client's four data files into the working directory.
void WriteClient(const ClientSize& size)
{
    bench::WriteBytes("ini/My3DEffect1024.ini", bench::EffectTableText(size.nEffects));
    bench::WriteBytes("ini/My3DEffect800.ini", bench::EffectTableText(size.nEffects));
    bench::WriteBytes("ini/EffectChange.ini", bench::ChangeListText(100));
    bench::WriteBytes("ini/AniSelection.ini", bench::SelectionText(size.nEntries, kPerGroup));
}

// Whether the hub read the last selection entry.
bool HubReadEverything(const ClientSize& size)
{
    const int nLast = size.nEntries - 1;
    const std::string strFile = "ani/group" + std::to_string(nLast / kPerGroup) + ".ani";
    const std::string strTitle = "Face" + std::to_string(nLast);
    CMySize sizeReal = {0, 0};
    return QueryMyAniMgr()->GetAni(strFile.c_str(), strTitle.c_str(), 0).GetRealSize(sizeReal) != 0 &&
           sizeReal.iWidth == 64;
}

// A scratch folder holding the client of the benchmark's size, checked once.
class Client {
public:
    explicit Client(benchmark::State& state) : m_dir("start"), m_size(SizeOf(static_cast<int>(state.range(0))))
    {
        WriteClient(m_size);
        m_bRead = HubReadEverything(m_size);
        DestroyVelLogic();
        if (!m_bRead)
            state.SkipWithError("the hub did not read the selection file");
    }
    bool              IsRead() const { return m_bRead; }
    const ClientSize& Size() const { return m_size; }

private:
    bench::ScratchDir m_dir;
    ClientSize        m_size;
    bool              m_bRead = false;
};

void BM_StartHub(benchmark::State& state)
{
    Client client(state);
    if (!client.IsRead())
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QueryVelLogic());
        state.PauseTiming();
        DestroyVelLogic();
        state.ResumeTiming();
    }
}

void BM_StopHub(benchmark::State& state)
{
    Client client(state);
    if (!client.IsRead())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        benchmark::DoNotOptimize(QueryVelLogic());
        state.ResumeTiming();
        DestroyVelLogic();
    }
}

int CountingHandler(void* pUser, const char*, const char*, const char*)
{
    ++*static_cast<long long*>(pUser);
    return 1;
}

void BM_StartInih(benchmark::State& state)
{
    Client client(state);
    for (auto _ : state) {
        long long nKeys = 0;
        for (const char* pszFile : kReads) {
            if (ini_parse(pszFile, CountingHandler, &nKeys) < 0)
                state.SkipWithError("inih cannot open a file");
        }
        benchmark::DoNotOptimize(nKeys);
    }
}

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"), 0 when absent.
double ProcStatusBytes(const char* pszField)
{
    std::ifstream in("/proc/self/status");
    std::string strLine;
    const size_t nField = std::strlen(pszField);
    while (std::getline(in, strLine)) {
        if (strLine.compare(0, nField, pszField) == 0 && strLine.size() > nField && strLine[nField] == ':')
            return std::stod(strLine.substr(nField + 1)) * 1024.0;
    }
    return 0;
}

// Bytes the allocator hands out at the moment.
double AllocatedBytes()
{
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

// Starts a new peak of the resident set (Linux: "5" to clear_refs).
bool ResetPeak()
{
    std::FILE* fp = std::fopen("/proc/self/clear_refs", "w");
    if (fp == nullptr)
        return false;
    bool bDone = std::fputs("5", fp) >= 0;
    return std::fclose(fp) == 0 && bDone;
}

// The memory of a started hub against the bytes of its client's files:
// retained, what the allocator hands out after the start-up beyond what it
// did before; peak, the highest resident set during the start-up beyond the
// one before it.
void BM_HubMemory(benchmark::State& state)
{
    Client client(state);
    if (!client.IsRead())
        return;
    double dFileBytes = 0;
    for (const char* pszFile : kFiles) {
        std::ifstream in(pszFile, std::ios::binary | std::ios::ate);
        dFileBytes += static_cast<double>(in.tellg());
    }
    double dRetained = 0;
    double dPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        if (!ResetPeak()) {
            state.SkipWithError("cannot reset the peak of the resident set");
            break;
        }
        const double dRssBefore = ProcStatusBytes("VmRSS");
        const double dAllocBefore = AllocatedBytes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(QueryVelLogic());
        state.PauseTiming();
        dRetained = AllocatedBytes() - dAllocBefore;
        dPeak = ProcStatusBytes("VmHWM") - dRssBefore;
        DestroyVelLogic();
        state.ResumeTiming();
    }
    const double dRetainedRatio = dRetained / dFileBytes;
    const double dPeakRatio = dPeak / dFileBytes;
    state.counters["file_MB"] = dFileBytes / 1e6;
    state.counters["retained_x"] = dRetainedRatio;
    state.counters["peak_x"] = dPeakRatio;
}

// The start-up, inih's reads and the teardown of one client, one after the other.
const bool kRegistered = [] {
    for (benchmark::internal::Benchmark* pRun : bench::RegisterInterleaved(
             {{"BM_StartHub", BM_StartHub}, {"BM_StartInih", BM_StartInih}, {"BM_StopHub", BM_StopHub}},
             {{0}, {1}, {2}}, {"size"}))
        pRun->Unit(benchmark::kMillisecond);
    return true;
}();
BENCHMARK(BM_HubMemory)->Arg(1)->ArgName("size")->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
