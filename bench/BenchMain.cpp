// The benchmark program's entry: runs every benchmark, then prints each
// comparison of the library with its peer as a ratio of CPU times, taken
// from the same run so that the machine's load weighs on both sides alike.
//   --vel_quick   reduced sizes: checks that every benchmark runs
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"

namespace bench {

namespace {

struct Comparison {
    const char* pszLibrary;   // benchmark function of the library
    const char* pszPeer;      // benchmark function of its peer
    double      dLimit;       // the highest ratio of library to peer time that meets the target
    const char* pszWhat;
};

std::vector<Comparison>& Comparisons()
{
    static std::vector<Comparison> s_list;
    return s_list;
}

// Keeps the best (lowest) CPU time of each run, over repetitions, and whether
// any benchmark failed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                m_bFailed = true;
                continue;
            }
            if (run.run_type != Run::RT_Iteration)
                continue;
            double dNs = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto [it, bNew] = m_best.emplace(run.benchmark_name(), dNs);
            if (!bNew && dNs < it->second)
                it->second = dNs;
        }
    }

    bool Failed() const { return m_bFailed; }
    const std::map<std::string, double>& Best() const { return m_best; }

private:
    std::map<std::string, double> m_best;
    bool                          m_bFailed = false;
};

// The name of the peer's run that matches a run of the library's function:
// the same arguments after the function name.
std::string PeerName(const std::string& strRun, const Comparison& cmp)
{
    return cmp.pszPeer + strRun.substr(std::strlen(cmp.pszLibrary));
}

// Whether the run belongs to the function (its name, alone or with arguments).
bool IsRunOf(const std::string& strRun, const char* pszFunction)
{
    size_t nLen = std::strlen(pszFunction);
    return strRun.compare(0, nLen, pszFunction) == 0 &&
           (strRun.size() == nLen || strRun[nLen] == '/');
}

// Prints one line per pair of library and peer runs.
void PrintRatios(const RatioReporter& reporter)
{
    std::printf("\n%-44s %14s %14s %8s %8s  %s\n", "library run (CPU time per iteration)",
                "library ns", "peer ns", "ratio", "limit", "target");
    for (const Comparison& cmp : Comparisons()) {
        for (const auto& [strRun, dNs] : reporter.Best()) {
            if (!IsRunOf(strRun, cmp.pszLibrary))
                continue;
            auto itPeer = reporter.Best().find(PeerName(strRun, cmp));
            if (itPeer == reporter.Best().end() || itPeer->second <= 0)
                continue;
            double dRatio = dNs / itPeer->second;
            const char* pszVerdict = cmp.dLimit <= 0 ? "-" : dRatio <= cmp.dLimit ? "met" : "NOT MET";
            std::printf("%-44s %14.1f %14.1f %8.3f %8.3f  %s  (%s vs %s)\n", strRun.c_str(), dNs,
                        itPeer->second, dRatio, cmp.dLimit, pszVerdict, cmp.pszWhat,
                        itPeer->first.c_str());
        }
    }
    if (IsQuick())
        std::printf("(quick run with reduced sizes: the ratios are not measurements)\n");
}

} // namespace

bool AddComparison(const char* pszLibrary, const char* pszPeer, double dLimit, const char* pszWhat)
{
    Comparisons().push_back(Comparison{pszLibrary, pszPeer, dLimit, pszWhat});
    return true;
}

} // namespace bench

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vel_quick") == 0)
            bench::SetQuick(true);
        else
            args.push_back(argv[i]);
    }
    int nArgs = static_cast<int>(args.size());
    benchmark::Initialize(&nArgs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, args.data()))
        return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatios(reporter);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}
