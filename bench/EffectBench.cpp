// Effect adds through the 3D effect wrapper: against a direct call of the
// host effect object plus one lookup in an ordered table of the same names,
// and over growing tables (one name lookup per add, logarithmic in the size).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include <vellogic/My3DEffect.h>
#include <vellogic/VelLogic.h>

#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"
#include "host/Host3D.h"

namespace {

// A listed name against the peer's ordered map, and a name the table lacks.
const bool kCompared =
    bench::AddComparison("BM_AddEffect/missing:0", "BM_DirectAdd/missing:0", 0.6,
                         "AddEffect of a listed name, <= 0.6 x direct host call + lookup") &&
    bench::AddComparison("BM_AddEffect/missing:1", "BM_DirectAdd/missing:1", 0.5,
                         "AddEffect of a missing name, <= 0.5 x direct host call + lookup");

// Writes an effect table of nSections sections for both layouts, and an
// empty change list.
void WriteTables(int nSections)
{
    bench::WriteBytes("ini/My3DEffect1024.ini", bench::EffectTableText(nSections));
    bench::WriteBytes("ini/My3DEffect800.ini", bench::EffectTableText(nSections));
    bench::WriteBytes("ini/EffectChange.ini", "");
}

// The name added: a section in the middle of the table, or one it lacks.
std::string NameAdded(int nSections, bool bListed)
{
    return bListed ? "effect" + std::to_string(nSections / 2) : "missing" + std::to_string(nSections);
}

int Sections()
{
    return bench::Scaled(2000, 50);
}

void BM_AddEffect(benchmark::State& state)
{
    bench::ScratchDir dir("effect");
    const int nSections = Sections();
    WriteTables(nSections);
    QueryVelLogic();
    IMy3DEffect* pEffect = My3DEffectCreate();
    const std::string strName = NameAdded(nSections, state.range(0) == 0);
    const long long nAddsBefore = BenchHostEffectAdds();
    pEffect->AddEffect(strName.c_str(), 0);
    if (BenchHostEffectAdds() != nAddsBefore + 1)
        state.SkipWithError("the wrapper does not call the benchmark host");
    for (auto _ : state)
        benchmark::DoNotOptimize(pEffect->AddEffect(strName.c_str(), 0));
    pEffect->Release();
    DestroyVelLogic();
}

// One table entry, as the peer keeps it.
struct PeerInfo {
    std::string strTitle;
    int         nOffsetX, nOffsetY, nOffsetZ;
};

void BM_DirectAdd(benchmark::State& state)
{
    const int nSections = Sections();
    std::map<std::string, PeerInfo, std::less<>> table;
    for (int n = 0; n < nSections; ++n)
        table.emplace("effect" + std::to_string(n), PeerInfo{"sub" + std::to_string(n), n % 9, 2, -3});
    IHost3DEffect* pHost = Game3DEffectCreate(0);
    const std::string strName = NameAdded(nSections, state.range(0) == 0);
    for (auto _ : state) {
        const char* pszName = strName.c_str();
        auto it = table.find(pszName);
        int nIndex;
        if (it != table.end()) {
            nIndex = pHost->AddEffect(it->second.strTitle.c_str(), 0);
            pHost->SetEffectOffset(it->second.nOffsetX, it->second.nOffsetY, it->second.nOffsetZ, nIndex);
        } else {
            nIndex = pHost->AddEffect(pszName, 0);
        }
        benchmark::DoNotOptimize(nIndex);
    }
    pHost->Release();
}

// The wrapper's add and the direct one of one name, one after the other.
const bool kRegistered = !bench::RegisterInterleaved({{"BM_AddEffect", BM_AddEffect}, {"BM_DirectAdd", BM_DirectAdd}},
                                                     {{0}, {1}}, {"missing"}).empty();

void BM_AddEffectSubstituted(benchmark::State& state)
{
    bench::ScratchDir dir("effect-sizes");
    const int nFull = static_cast<int>(state.range(0));
    const int nSections = bench::Scaled(nFull, nFull < 512 ? nFull : 512);
    WriteTables(nSections);
    QueryVelLogic();
    IMy3DEffect* pEffect = My3DEffectCreate();
    const std::string strName = NameAdded(nSections, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(pEffect->AddEffect(strName.c_str(), 0));
    pEffect->Release();
    DestroyVelLogic();
    state.SetComplexityN(nSections);
}

void TableSizes(benchmark::internal::Benchmark* b)
{
    for (int n = 8; n <= 32768; n *= 8)
        b->Arg(n);
}

BENCHMARK(BM_AddEffectSubstituted)->Apply(TableSizes)->Complexity(benchmark::oLogN);

} // namespace
