// The checker's report on a generated client folder of the size of a real
// one (676 KB) and on one 20 times larger: every step of the report is meant
// to be linear in its input, so the time per input byte should stay within
// 1.5 times from the small folder to the large one. Each iteration times both
// folders; the ratio of their times per byte is formed per iteration and the
// median of those ratios is reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "tools/checker/Checks.h"
#include "tools/checker/FolderCheck.h"
#include "tools/checker/TextReport.h"

namespace {

const char* const kFiles[] = {checker::kEffectFile1024, checker::kEffectFile800,
                              checker::kChangeFile, checker::kSelectionFile};

// An effect table of nSections sections, every 50th with an offset that is
// no number, so that findings are made and folded as in a real folder.
std::string EffectTableWithMistakes(int nSections)
{
    std::string strText;
    for (int i = 0; i < nSections; ++i) {
        strText += "[effect" + std::to_string(i) + "]\r\nTitle=sub" + std::to_string(i) +
                   "\r\nOffsetX=" + (i % 50 == 0 ? std::string("12px") : std::to_string(i % 9)) +
                   "\r\nOffsetY=-" + std::to_string(i % 13) + "\r\nOffsetZ=0\r\n";
    }
    return strText;
}

// A client folder of about nBytes bytes in all, written below strFolder;
// gives its exact size.
size_t WriteClient(const std::string& strFolder, size_t nBytes)
{
    // A real client's share: about a third effect tables, the rest selection.
    const int nSections = std::max(1, static_cast<int>(nBytes / 6 / 59));
    const int nEntries = std::max(1, static_cast<int>(nBytes * 2 / 3 / 80));
    const std::string aTexts[] = {EffectTableWithMistakes(nSections),
                                  EffectTableWithMistakes(nSections),
                                  bench::ChangeListText(std::max(1, nSections / 10)),
                                  bench::SelectionText(nEntries, 100)};
    size_t nSize = 0;
    for (size_t i = 0; i < 4; ++i) {
        bench::WriteBytes(strFolder + "/" + kFiles[i], aTexts[i]);
        nSize += aTexts[i].size();
    }
    return nSize;
}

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
    const size_t nSmallBytes = WriteClient(small.Path(), nSmall);
    const size_t nLargeBytes = WriteClient(large.Path(), nSmall * 20);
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
    std::sort(vecRatios.begin(), vecRatios.end());
    const double dMedian = vecRatios.empty() ? 0 : vecRatios[vecRatios.size() / 2];
    state.counters["ratio_per_byte_20x_to_1x_median"] = dMedian;
    state.counters["ns_per_byte_1x"] = dSmallPerByte * 1e9;
    state.counters["ns_per_byte_20x"] = dLargePerByte * 1e9;
    state.counters["bytes_1x"] = static_cast<double>(nSmallBytes);
    state.counters["findings_20x"] = static_cast<double>(nFindings);
    state.SetLabel(dMedian <= 1.5 ? "linear: median ratio <= 1.5" : "NOT linear: median ratio > 1.5");
}

BENCHMARK(BM_CheckerReportGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
