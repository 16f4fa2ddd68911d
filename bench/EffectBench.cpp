// Effect adds through the 3D effect object: one name lookup in the current
// table per add, which must stay logarithmic in the table's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <vellogic/My3DEffect.h>
#include <vellogic/VelLogic.h>

#include "standin/3d/Standin3D.h"

namespace {

namespace fs = std::filesystem;

// Writes an effect table of nSections sections (and an empty change list)
// into a fresh folder that becomes the working directory; gives the folder.
fs::path WriteTables(int nSections)
{
    const fs::path dir = fs::temp_directory_path() / ("vellogic-bench-" + std::to_string(nSections));
    fs::create_directories(dir / "ini");
    fs::current_path(dir);
    std::ofstream out("ini/My3DEffect1024.ini", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < nSections; ++i)
        out << "[effect" << i << "]\nTitle=sub" << i << "\nOffsetX=1\n";
    std::ofstream("ini/EffectChange.ini", std::ios::binary | std::ios::trunc);
    return dir;
}

void BM_AddEffectSubstituted(benchmark::State& state)
{
    const int nSections = static_cast<int>(state.range(0));
    const fs::path dir = WriteTables(nSections);
    QueryVelLogic();
    IMy3DEffect* pEffect = My3DEffectCreate();
    const std::string strName = "effect" + std::to_string(nSections / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pEffect->AddEffect(strName.c_str(), 0));
        Standin3DJournal().Clear();
    }
    pEffect->Release();
    DestroyVelLogic();
    fs::current_path(fs::temp_directory_path());
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.SetComplexityN(nSections);
}

BENCHMARK(BM_AddEffectSubstituted)->RangeMultiplier(8)->Range(8, 32768)->Complexity(benchmark::oLogN);

} // namespace
