// The checker's HTML report on the client folder that CheckerBench.cpp uses
// (the size of a real one, 676 KB, and one 20 times larger, with a mistake in
// every 50th effect section): the page of the large folder is meant to take
// under a second of CPU, and its size to grow with the findings, not with the data
// (the client's view keeps a bounded number of rows). Each iteration times the
// text form and the HTML form of the large folder and the HTML form of the
// small one; the ratios are formed per iteration and their medians reported.
// A program of its own: the client's view loads the library's code directly,
// as vel_checker does, while vel_bench measures the library's exports.
//   vel_report_bench [--vel_quick] [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/CheckerClient.h"
#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/ClientView.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/report/HtmlReport.h"
#include "tools/checker/report/TextReport.h"

namespace {

// One form's run on a folder: its seconds (on the clock and of the process's
// CPU), the output's size and the findings.
struct FormRun {
    double dSeconds = 0;
    double dCpuSeconds = 0;
    size_t nBytes = 0;
    size_t nFindings = 0;
};

// The text form, as vel_checker FOLDER makes it.
FormRun TimeText(const std::string& strFolder)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<checker::FolderReport> vecReports = {checker::CheckFolder(strFolder)};
    const std::string strReport = checker::RenderText(vecReports, checker::TextOptions());
    benchmark::DoNotOptimize(strReport.data());
    FormRun run;
    run.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.nBytes = strReport.size();
    run.nFindings = vecReports[0].vecFindings.size();
    return run;
}

// The HTML form, as vel_checker FOLDER --format html makes it.
FormRun TimeHtml(const std::string& strFolder)
{
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    checker::ClientView view;
    std::vector<checker::FolderReport> vecReports = {
        checker::CheckFolder(strFolder, [&view] { view = checker::LoadClientView(); })};
    checker::FindDefiningLines(view, vecReports[0].vecFiles);
    const std::string strPage = checker::RenderHtml(vecReports, {view});
    benchmark::DoNotOptimize(strPage.data());
    FormRun run;
    run.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.dCpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    run.nBytes = strPage.size();
    run.nFindings = vecReports[0].vecFindings.size();
    return run;
}

void BM_HtmlReport(benchmark::State& state)
{
    const size_t nSmall = static_cast<size_t>(bench::Scaled(676 * 1024, 32 * 1024));
    bench::ScratchDir small("report-1x", false);
    bench::ScratchDir large("report-20x", false);
    const size_t nSmallBytes = bench::WriteCheckerClient(small.Path(), nSmall);
    const size_t nLargeBytes = bench::WriteCheckerClient(large.Path(), nSmall * 20);
    std::vector<double> vecHtmlSeconds;
    std::vector<double> vecHtmlCpuSeconds;
    std::vector<double> vecToText;
    std::vector<double> vecGrowth;
    FormRun smallHtml;
    FormRun largeHtml;
    for (auto _ : state) {
        const FormRun largeText = TimeText(large.Path());
        largeHtml = TimeHtml(large.Path());
        smallHtml = TimeHtml(small.Path());
        vecHtmlSeconds.push_back(largeHtml.dSeconds);
        vecHtmlCpuSeconds.push_back(largeHtml.dCpuSeconds);
        vecToText.push_back(largeHtml.dSeconds / largeText.dSeconds);
        vecGrowth.push_back((largeHtml.dSeconds / static_cast<double>(nLargeBytes)) /
                            (smallHtml.dSeconds / static_cast<double>(nSmallBytes)));
        state.SetIterationTime(largeText.dSeconds + largeHtml.dSeconds + smallHtml.dSeconds);
    }
    const double dSeconds = bench::Median(vecHtmlSeconds);
    state.counters["html_20x_seconds_median"] = dSeconds;
    // The target is CPU time: the clock's also counts waits for a busy machine.
    const double dCpuSeconds = bench::Median(vecHtmlCpuSeconds);
    state.counters["html_20x_cpu_seconds_median"] = dCpuSeconds;
    state.counters["html_to_text_20x_median"] = bench::Median(vecToText);
    state.counters["ratio_per_byte_20x_to_1x_median"] = bench::Median(vecGrowth);
    state.counters["page_bytes_1x"] = static_cast<double>(smallHtml.nBytes);
    state.counters["page_bytes_20x"] = static_cast<double>(largeHtml.nBytes);
    state.counters["findings_1x"] = static_cast<double>(smallHtml.nFindings);
    state.counters["findings_20x"] = static_cast<double>(largeHtml.nFindings);
    state.SetLabel(dCpuSeconds < 1.0 ? "20x page: median under 1 s of CPU"
                                     : "20x page: median NOT under 1 s of CPU");
}

BENCHMARK(BM_HtmlReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
