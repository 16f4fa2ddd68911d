// GetAni on selection tables of growing size, at the first, middle and last
// entry, for a title the table lacks, and for the titles of all entries in
// a random order (a new one every call, so that the caches do not hold the
// entry), against the floor of one hash lookup of the entry plus the same
// host query.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"
#include "host/HostData.h"

namespace {

const bool kCompared =
    bench::AddComparison("BM_GetAni", "BM_HashAndQuery", 1.2, "GetAni, <= 1.2 x hash lookup + host query");

const int kRandomPosition = 4;   // the position argument of the random titles

const char kFile[] = "ani/group0.ani";   // the one group of the table

// The titles asked for at a position, one a call in turn: 0 first, 1 middle,
// 2 last entry, 3 none; 4 every entry's, in an order shuffled with a fixed seed.
std::vector<std::string> TitlesAt(int nEntries, int nPosition)
{
    if (nPosition == kRandomPosition) {
        std::vector<std::string> titles;
        for (int n = 0; n < nEntries; ++n)
            titles.push_back("Face" + std::to_string(n));
        std::shuffle(titles.begin(), titles.end(), std::mt19937(12345));
        return titles;
    }
    const int aIndex[] = {0, nEntries / 2, nEntries - 1, -1};
    return {"Face" + std::to_string(aIndex[nPosition])};
}

// A client whose selection table holds nEntries entries of one group, each
// of them an animation the host holds.
class AniClient {
public:
    explicit AniClient(int nEntries) : m_dir("ani")
    {
        bench::WriteBytes("ini/EffectChange.ini", "");
        bench::WriteBytes("ini/AniSelection.ini", bench::SelectionText(nEntries, nEntries));
        BenchHostClearAnis();
        for (int n = 0; n < nEntries; ++n)
            BenchHostAddAni(kFile, ("Face" + std::to_string(n)).c_str());
        m_pMgr = QueryMyAniMgr();
    }
    ~AniClient()
    {
        DestroyVelLogic();
        BenchHostClearAnis();
    }
    IMyAniMgr* Mgr() const { return m_pMgr; }

private:
    bench::ScratchDir m_dir;
    IMyAniMgr*        m_pMgr = nullptr;
};

int Entries(const benchmark::State& state)
{
    return bench::Scaled(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) / 100 + 3);
}

void BM_GetAni(benchmark::State& state)
{
    const int nEntries = Entries(state);
    const int nPosition = static_cast<int>(state.range(1));
    AniClient client(nEntries);
    const std::vector<std::string> titles = TitlesAt(nEntries, nPosition);
    const bool bListed = nPosition != 3;
    for (const std::string& strTitle : titles) {
        CMySize size = {0, 0};
        CMyAni aniFirst = client.Mgr()->GetAni(kFile, strTitle.c_str(), 0);
        if ((aniFirst.GetRealSize(size) != 0) != bListed || (aniFirst.IsValid() != 0) != bListed) {
            state.SkipWithError("the lookup or the benchmark host did not find what they hold");
            return;
        }
    }
    size_t nNext = 0;
    for (auto _ : state) {
        CMyAni ani = client.Mgr()->GetAni(kFile, titles[nNext].c_str(), 0);
        benchmark::DoNotOptimize(ani.IsValid());
        nNext = nNext + 1 == titles.size() ? 0 : nNext + 1;
    }
}

// What an entry gives a handle in mode 0.
struct PeerEntry {
    std::string strTitle;
    CMySize     size;
    CMyPos      pos;
};

void BM_HashAndQuery(benchmark::State& state)
{
    const int nEntries = Entries(state);
    const int nPosition = static_cast<int>(state.range(1));
    AniClient client(nEntries);
    std::vector<PeerEntry> entries;
    entries.reserve(static_cast<size_t>(nEntries));
    std::unordered_map<bench::NamePair, const PeerEntry*, bench::NamePairHash> index;
    for (int n = 0; n < nEntries; ++n) {
        entries.push_back(PeerEntry{"Face" + std::to_string(n), {64, 80}, {n % 7, 2}});
        index.emplace(bench::NamePair(kFile, entries.back().strTitle), &entries.back());
    }
    const std::vector<std::string> titles = TitlesAt(nEntries, nPosition);
    size_t nNext = 0;
    for (auto _ : state) {
        const std::string& strTitle = titles[nNext];
        auto it = index.find(bench::NamePair(kFile, strTitle));
        const PeerEntry* pEntry = it != index.end() ? it->second : nullptr;
        const char* pszChosen = pEntry != nullptr ? pEntry->strTitle.c_str() : strTitle.c_str();
        CAni* pAni = GameDataSetQuery()->QueryAni(kFile, pszChosen, 0, 30000);
        benchmark::DoNotOptimize(pAni);
        benchmark::DoNotOptimize(pEntry);
        nNext = nNext + 1 == titles.size() ? 0 : nNext + 1;
    }
}

// Both sizes at every position.
std::vector<std::vector<int64_t>> Positions()
{
    std::vector<std::vector<int64_t>> argSets;
    for (int nEntries : {100, 10000}) {
        for (int nPosition = 0; nPosition <= kRandomPosition; ++nPosition)
            argSets.push_back({nEntries, nPosition});
    }
    return argSets;
}

// The lookup and its peer of one size and position timed one after the other.
const bool kRegistered = !bench::RegisterInterleaved({{"BM_GetAni", BM_GetAni}, {"BM_HashAndQuery", BM_HashAndQuery}},
                                                     Positions(), {"entries", "pos"}).empty();

} // namespace
