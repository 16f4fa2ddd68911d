// The checker's report on a generated client folder of the size of a real
// one (676 KB) and on one 20 times larger: every step of the report is meant
// to be linear in its input, so the time per input byte should stay within
// 1.5 times from the small folder to the large one. Each iteration times both
// folders; the ratio of their times per byte is formed per iteration and the
// median of those ratios is reported.
//
// On the large folder, every form (text, JSON, SARIF) is timed after the same
// checks, each under 1 s; with VEL_CHECKER_BASELINE naming an earlier
// vel_checker, the text form of this build and of that one run in turn on the
// large folder, and the median of their paired ratios is reported.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/CheckerClient.h"
#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/report/JsonReport.h"
#include "tools/checker/report/SarifReport.h"
#include "tools/checker/report/TextReport.h"

namespace {

// The report on the folder, as the checker makes it: each file read, checked
// and the findings formatted; the seconds it took.
double TimeReport(const std::string& strFolder, size_t* pnFindings)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<checker::FolderReport> vecReports = {checker::CheckFolder(strFolder)};
    const std::string strReport = checker::RenderText(vecReports, checker::TextOptions());
    benchmark::DoNotOptimize(strReport.data());
    *pnFindings = vecReports[0].vecFindings.size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CheckerReportGrowth(benchmark::State& state)
{
    const size_t nSmall = static_cast<size_t>(bench::Scaled(676 * 1024, 32 * 1024));
    bench::ScratchDir small("checker-1x", false);
    bench::ScratchDir large("checker-20x", false);
    const size_t nSmallBytes = bench::WriteCheckerClient(small.Path(), nSmall);
    const size_t nLargeBytes = bench::WriteCheckerClient(large.Path(), nSmall * 20);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::vector<double> vecRatios;
    double dSmallPerByte = 0;
    double dLargePerByte = 0;
    size_t nFindings = 0;
    for (auto _ : state) {
        const double dSmall = TimeReport(small.Path(), &nFindings);
        const double dLarge = TimeReport(large.Path(), &nFindings);
        dSmallPerByte = dSmall / static_cast<double>(nSmallBytes);
        dLargePerByte = dLarge / static_cast<double>(nLargeBytes);
        vecRatios.push_back(dLargePerByte / dSmallPerByte);
        state.SetIterationTime(dSmall + dLarge);
    }
    std::filesystem::current_path(previous);
    const double dMedian = bench::Median(vecRatios);
    state.counters["ratio_per_byte_20x_to_1x_median"] = dMedian;
    state.counters["ns_per_byte_1x"] = dSmallPerByte * 1e9;
    state.counters["ns_per_byte_20x"] = dLargePerByte * 1e9;
    state.counters["bytes_1x"] = static_cast<double>(nSmallBytes);
    state.counters["findings_20x"] = static_cast<double>(nFindings);
    state.SetLabel(dMedian <= 1.5 ? "linear: median ratio <= 1.5" : "NOT linear: median ratio > 1.5");
}

BENCHMARK(BM_CheckerReportGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The seconds since start.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CheckerFormats20x(benchmark::State& state)
{
    const size_t nSmall = static_cast<size_t>(bench::Scaled(676 * 1024, 32 * 1024));
    bench::ScratchDir large("checker-forms-20x", false);
    bench::WriteCheckerClient(large.Path(), nSmall * 20);
    std::vector<double> vecText, vecJson, vecSarif;
    size_t nFindings = 0;
    size_t nJsonBytes = 0;
    for (auto _ : state) {
        // The checks as the checker runs them, then each form from their report.
        auto start = std::chrono::steady_clock::now();
        const std::vector<checker::FolderReport> vecReports = {checker::CheckFolder(large.Path())};
        const double dChecks = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(checker::RenderText(vecReports, checker::TextOptions()).size());
        vecText.push_back(dChecks + SecondsSince(start));
        start = std::chrono::steady_clock::now();
        nJsonBytes = checker::RenderJson(vecReports, vecReports[0].nExit).size();
        vecJson.push_back(dChecks + SecondsSince(start));
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(checker::RenderSarif(vecReports).size());
        vecSarif.push_back(dChecks + SecondsSince(start));
        nFindings = vecReports[0].vecFindings.size();
        state.SetIterationTime(vecText.back());
    }
    const double dText = bench::Median(vecText);
    const double dJson = bench::Median(vecJson);
    const double dSarif = bench::Median(vecSarif);
    const double dWorst = std::max({dText, dJson, dSarif});
    state.counters["text_s_median"] = dText;
    state.counters["json_s_median"] = dJson;
    state.counters["sarif_s_median"] = dSarif;
    state.counters["findings"] = static_cast<double>(nFindings);
    state.counters["json_bytes_per_finding"] =
        nFindings == 0 ? 0 : static_cast<double>(nJsonBytes) / static_cast<double>(nFindings);
    state.SetLabel(dWorst < 1.0 ? "every form under 1 s" : "a form takes 1 s or more");
}

BENCHMARK(BM_CheckerFormats20x)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The seconds a checker executable takes for the text report on a folder.
double TimeExecutable(const std::string& strChecker, const std::string& strFolder)
{
    const std::string strCommand = "\"" + strChecker + "\" \"" + strFolder + "\" >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int nStatus = std::system(strCommand.c_str());
    const double dSeconds = SecondsSince(start);
    return nStatus == -1 ? 0 : dSeconds;
}

void BM_CheckerTextAgainstBaseline(benchmark::State& state)
{
    const char* pszBaseline = std::getenv("VEL_CHECKER_BASELINE");
    const size_t nSmall = static_cast<size_t>(bench::Scaled(676 * 1024, 32 * 1024));
    bench::ScratchDir large("checker-baseline-20x", false);
    bench::WriteCheckerClient(large.Path(), nSmall * 20);
    std::vector<double> vecRatios;
    for (auto _ : state) {
        // Alternating which goes first keeps a warm cache from favouring one.
        const bool bBaselineFirst = vecRatios.size() % 2 == 0;
        const double dFirst = TimeExecutable(bBaselineFirst ? pszBaseline : VEL_CHECKER_EXE, large.Path());
        const double dSecond = TimeExecutable(bBaselineFirst ? VEL_CHECKER_EXE : pszBaseline, large.Path());
        const double dOurs = bBaselineFirst ? dSecond : dFirst;
        const double dBaseline = bBaselineFirst ? dFirst : dSecond;
        vecRatios.push_back(dBaseline > 0 ? dOurs / dBaseline : 0);
        state.SetIterationTime(dOurs);
    }
    const double dMedian = bench::Median(vecRatios);
    state.counters["ratio_to_baseline_median"] = dMedian;
    state.SetLabel(dMedian <= 1.0 ? "text form no slower than the baseline"
                                  : "text form slower than the baseline");
}

// Registered only when a baseline checker is named.
const bool g_bBaselineRegistered = [] {
    if (std::getenv("VEL_CHECKER_BASELINE") != nullptr)
        benchmark::RegisterBenchmark("BM_CheckerTextAgainstBaseline", BM_CheckerTextAgainstBaseline)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(11);
    return true;
}();

} // namespace
