// The benchmark program's entry: runs every benchmark once per repetition,
// then prints each comparison of the library with its peer. A ratio is formed
// per repetition from the library's and the peer's runs of that repetition, so
// that a change in the machine's load weighs on both sides of one ratio; the
// report gives the median of these paired ratios, their spread, and whether the
// median meets the target.
// Figures that are not times (memory) are counters of their runs, compared by
// their median over the repetitions.
//   --vel_quick                 reduced sizes: a smoke run that checks that every
//                               benchmark runs, not how fast; no verdicts
//   --benchmark_repetitions=N   repetitions (default 3, 1 in a quick run); each
//                               repetition is one pass over every benchmark
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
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

struct CounterTarget {
    const char* pszFunction;  // benchmark function whose runs report the counter
    const char* pszCounter;   // the counter's name
    double      dLimit;       // the highest median that meets the target
    const char* pszWhat;
};

std::vector<CounterTarget>& CounterTargets()
{
    static std::vector<CounterTarget> s_list;
    return s_list;
}

// The text of a smoke run, in place of the verdicts it gives none of.
const char kSmokeNote[] =
    "smoke run (--vel_quick): reduced sizes, to check that every benchmark runs, not how fast; "
    "the figures mean nothing and no target is judged";

// CPU time per iteration of every run, by run name and repetition (NaN where
// the run failed or did not run in that repetition), and whether any failed.
class PairingReporter : public benchmark::ConsoleReporter {
public:
    explicit PairingReporter(bool bColor)
        : ConsoleReporter(bColor ? OO_Defaults : OO_Tabular) {}

    // Starts the repetition with this index: runs reported from now on belong to it.
    void BeginRepetition(int nRepetition) { m_nRepetition = nRepetition; }

    bool ReportContext(const Context& context) override
    {
        // The machine's description once, not once per repetition.
        if (m_bContextShown)
            return true;
        m_bContextShown = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            std::vector<double>& times = m_times[run.benchmark_name()];
            if (times.size() <= static_cast<size_t>(m_nRepetition))
                times.resize(static_cast<size_t>(m_nRepetition) + 1, std::nan(""));
            if (run.error_occurred) {
                m_bFailed = true;
                continue;
            }
            times[static_cast<size_t>(m_nRepetition)] =
                run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [strCounter, counter] : run.counters)
                m_counters[run.benchmark_name() + " " + strCounter].push_back(counter.value);
        }
    }

    bool Failed() const { return m_bFailed; }
    const std::map<std::string, std::vector<double>>& Times() const { return m_times; }
    // Every value a counter took, by run name, a space and the counter's name.
    const std::map<std::string, std::vector<double>>& Counters() const { return m_counters; }

private:
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, std::vector<double>> m_counters;
    int                                        m_nRepetition = 0;
    bool                                       m_bContextShown = false;
    bool                                       m_bFailed = false;
};

// The figures of one comparison of two runs: paired ratios and both sides' times.
struct PairedFigures {
    std::vector<double> ratios;     // library / peer, one per repetition both ran in
    std::vector<double> library;    // the library's times of those repetitions, ns
    std::vector<double> peer;       // the peer's times of those repetitions, ns
};

// Pairs the two runs' times repetition by repetition.
PairedFigures Pair(const std::vector<double>& library, const std::vector<double>& peer)
{
    PairedFigures figures;
    for (size_t i = 0; i < library.size() && i < peer.size(); ++i) {
        if (std::isnan(library[i]) || std::isnan(peer[i]) || peer[i] <= 0)
            continue;
        figures.ratios.push_back(library[i] / peer[i]);
        figures.library.push_back(library[i]);
        figures.peer.push_back(peer[i]);
    }
    return figures;
}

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

// The verdict of a figure against its limit (none: no limit, or a smoke run),
// counted in nMet or nNotMet.
const char* Verdict(double dValue, double dLimit, int& nMet, int& nNotMet)
{
    if (dLimit <= 0 || IsQuick())
        return "-";
    bool bMet = dValue <= dLimit;
    ++(bMet ? nMet : nNotMet);
    return bMet ? "met" : "NOT MET";
}

// The limit as shown: none in a smoke run or without a target.
std::string LimitText(double dLimit)
{
    if (dLimit <= 0 || IsQuick())
        return "-";
    char szLimit[24];
    std::snprintf(szLimit, sizeof(szLimit), "%.3f", dLimit);
    return szLimit;
}

// The range of values as "min..max".
std::string RangeText(const std::vector<double>& values)
{
    auto [itMin, itMax] = std::minmax_element(values.begin(), values.end());
    char szRange[40];
    std::snprintf(szRange, sizeof(szRange), "%.3f..%.3f", *itMin, *itMax);
    return szRange;
}

// Prints one line per pair of library and peer runs, one per counter target,
// and a count of the targets met; the verdict is the median's. A smoke run
// judges nothing.
void PrintRatios(const PairingReporter& reporter, int nRepetitions)
{
    const bool bQuick = IsQuick();
    std::printf("\nPaired ratios of CPU time per iteration (library / peer), %d repetition%s; "
                "median of the per-repetition ratios, with their range\n",
                nRepetitions, nRepetitions == 1 ? "" : "s");
    if (bQuick)
        std::printf("%s\n", kSmokeNote);
    std::printf("%-44s %12s %12s %8s %17s %3s %7s  %s\n", "library run", "library ns", "peer ns",
                "ratio", "min..max", "n", "limit", "target");
    int nMet = 0, nNotMet = 0;
    const auto& times = reporter.Times();
    for (const Comparison& cmp : Comparisons()) {
        for (const auto& [strRun, libraryTimes] : times) {
            if (!IsRunOf(strRun, cmp.pszLibrary))
                continue;
            auto itPeer = times.find(PeerName(strRun, cmp));
            if (itPeer == times.end())
                continue;
            PairedFigures figures = Pair(libraryTimes, itPeer->second);
            if (figures.ratios.empty())
                continue;
            double dRatio = Median(figures.ratios);
            const char* pszVerdict = Verdict(dRatio, cmp.dLimit, nMet, nNotMet);
            std::printf("%-44s %12.1f %12.1f %8.3f %17s %3zu %7s  %-7s  (%s vs %s)\n",
                        strRun.c_str(), Median(figures.library), Median(figures.peer), dRatio,
                        RangeText(figures.ratios).c_str(), figures.ratios.size(), LimitText(cmp.dLimit).c_str(),
                        pszVerdict, cmp.pszWhat, itPeer->first.c_str());
        }
    }
    for (const CounterTarget& target : CounterTargets()) {
        for (const auto& [strKey, values] : reporter.Counters()) {
            size_t nSpace = strKey.rfind(' ');
            if (values.empty() || strKey.compare(nSpace + 1, std::string::npos, target.pszCounter) != 0 ||
                !IsRunOf(strKey.substr(0, nSpace), target.pszFunction))
                continue;
            double dValue = Median(values);
            const char* pszVerdict = Verdict(dValue, target.dLimit, nMet, nNotMet);
            std::printf("%-44s %12s %12s %8.3f %17s %3zu %7s  %-7s  (%s)\n", strKey.c_str(), "-", "-", dValue,
                        RangeText(values).c_str(), values.size(), LimitText(target.dLimit).c_str(), pszVerdict,
                        target.pszWhat);
        }
    }
    if (bQuick)
        std::printf("%s\n", kSmokeNote);
    else
        std::printf("targets: %d met, %d not met\n", nMet, nNotMet);
}

} // namespace

bool AddComparison(const char* pszLibrary, const char* pszPeer, double dLimit, const char* pszWhat)
{
    Comparisons().push_back(Comparison{pszLibrary, pszPeer, dLimit, pszWhat});
    return true;
}

bool AddCounterTarget(const char* pszFunction, const char* pszCounter, double dLimit, const char* pszWhat)
{
    CounterTargets().push_back(CounterTarget{pszFunction, pszCounter, dLimit, pszWhat});
    return true;
}

} // namespace bench

int main(int argc, char** argv)
{
    std::vector<char*> args;
    int nRepetitions = 0;
    // Colours on a terminal only, and not when asked to leave them out.
    bool bColor = isatty(fileno(stdout)) != 0;
    for (int i = 0; i < argc; ++i) {
        const char* pszColor = i > 0 ? bench::FlagValue(argv[i], "--benchmark_color") : nullptr;
        if (pszColor != nullptr)
            bColor = std::strcmp(pszColor, "false") != 0 && std::strcmp(pszColor, "no") != 0;
        const char* pszRepetitions = i > 0 ? bench::FlagValue(argv[i], "--benchmark_repetitions") : nullptr;
        if (std::strcmp(argv[i], "--vel_quick") == 0) {
            bench::SetQuick(true);
        } else if (pszRepetitions != nullptr) {
            // Repetitions are passes of this program, not Google Benchmark's
            // back-to-back repetitions of one benchmark: so both sides of a
            // ratio are timed within the same pass.
            nRepetitions = std::atoi(pszRepetitions);
            if (nRepetitions < 1) {
                std::fprintf(stderr, "--benchmark_repetitions must be at least 1\n");
                return 1;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    if (nRepetitions == 0)
        nRepetitions = bench::IsQuick() ? 1 : 3;
    int nArgs = static_cast<int>(args.size());
    benchmark::Initialize(&nArgs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, args.data()))
        return 1;
    bench::PairingReporter reporter(bColor);
    if (bench::IsQuick())
        std::printf("%s\n", bench::kSmokeNote);
    for (int nRepetition = 0; nRepetition < nRepetitions; ++nRepetition) {
        std::printf("---- repetition %d of %d\n", nRepetition + 1, nRepetitions);
        std::fflush(stdout);
        reporter.BeginRepetition(nRepetition);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    bench::PrintRatios(reporter, nRepetitions);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}
