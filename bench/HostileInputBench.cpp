// The checker's growth on hostile input, at 1x, 4x and 16x of each input:
//   codes      one suppression line of 10,000 codes per 1x (16x: 160,000)
//   comments   a file of 6,250 "// vl-disable-file" lines and keys per 1x
//   faulty     6,250 lines with no "=" per 1x (16x: 1,000,000 lines, 2 MB), as an HTML page
//   long_key   a key and a value of 62,500 bytes per 1x (16x: 1 MB each)
//   folders    625 folder arguments per 1x (16x: 10,000), each a folder of 40
//              findings, as an HTML page
// Work that grows with the input's size gives time ratios near 4 and 16; the
// output's size at each scale shows what a report of it costs (the page and
// the quoted texts are bounded). Each iteration runs the three scales back to
// back, and the ratios are formed per iteration; their medians are reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "tools/checker/cli/CheckerApp.h"

namespace {

const int kScales[] = {1, 4, 16};

// The file of one hostile input at a scale (the bytes of ini/My3DEffect800.ini).
using InputText = std::string (*)(int nScale);

// A line of suppression codes under an effect section.
std::string CodesText(int nScale)
{
    std::string str = "[Fire]\n; vl-disable-next-line";
    const int nCodes = nScale * bench::Scaled(10000, 500);
    for (int i = 0; i < nCodes; ++i)
        str += " VL301";
    return str + "\nTitle=x\n";
}

// Whole-file suppression comments, each followed by an unknown key.
std::string CommentsText(int nScale)
{
    std::string str = "[Fire]\n";
    const int nPairs = nScale * bench::Scaled(6250, 200);
    for (int i = 0; i < nPairs; ++i)
        str += "// vl-disable-file\nFoo=1\n";
    return str;
}

// Lines with no "=", two bytes each.
std::string FaultyText(int nScale)
{
    std::string str = "[Fire]\n";
    const int nLines = nScale * bench::Scaled(62500, 2000);
    for (int i = 0; i < nLines; ++i)
        str += "x\n";
    return str;
}

// An unknown key and a Title value, each of the scale's length.
std::string LongKeyText(int nScale)
{
    const size_t nBytes = static_cast<size_t>(nScale) * static_cast<size_t>(bench::Scaled(62500, 2000));
    return "[Fire]\n" + std::string(nBytes, 'K') + "=1\nTitle=" + std::string(nBytes, 'V') + "\n";
}

// One run of the checker: its seconds and the report's size.
struct CheckRun {
    double dSeconds = 0;
    size_t nBytes = 0;
};

// vel_checker FOLDER... --format FORMAT, in-process (an HTML page to a file),
// the folder given nTimes.
CheckRun TimeCheck(const std::string& strFolder, const char* pszFormat, int nTimes = 1)
{
    const bool bHtml = std::string(pszFormat) == "html";
    const std::string strPage = strFolder + "-" + std::to_string(nTimes) + ".html";
    std::vector<const char*> vecArgv = {"vel_checker"};
    vecArgv.insert(vecArgv.end(), static_cast<size_t>(nTimes), strFolder.c_str());
    vecArgv.insert(vecArgv.end(), {"--format", pszFormat});
    if (bHtml)
        vecArgv.insert(vecArgv.end(), {"--output", strPage.c_str()});
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    checker::RunChecker(static_cast<int>(vecArgv.size()), vecArgv.data(), out, err);
    CheckRun run;
    run.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.nBytes = bHtml ? static_cast<size_t>(std::filesystem::file_size(strPage)) : out.str().size();
    return run;
}

// Writes a client folder whose effect table 800 is the input at a scale.
std::string WriteInput(const std::string& strDir, const char* pszName, InputText text, int nScale)
{
    const std::string strFolder = strDir + "/" + pszName + "-" + std::to_string(nScale) + "x";
    bench::WriteBytes(strFolder + "/ini/My3DEffect1024.ini", "[Fire]\nTitle=f\n");
    bench::WriteBytes(strFolder + "/ini/My3DEffect800.ini", text(nScale));
    bench::WriteBytes(strFolder + "/ini/EffectChange.ini", "f\n");
    bench::WriteBytes(strFolder + "/ini/AniSelection.ini", "[@a.ani]\n[One]\nAni0=F 1 1 0 0\n");
    return strFolder;
}

// Times the checker's run of each scale (runAt(i) for kScales[i]) once per
// iteration; reports the median time ratios to 1x and the report's size at
// each scale.
void MeasureGrowth(benchmark::State& state, const std::function<CheckRun(size_t)>& runAt)
{
    std::vector<double> vec4x;
    std::vector<double> vec16x;
    std::vector<size_t> vecBytes(std::size(kScales));
    for (auto _ : state) {
        double dTotal = 0;
        std::vector<double> vecSeconds;
        for (size_t i = 0; i < vecBytes.size(); ++i) {
            const CheckRun run = runAt(i);
            vecSeconds.push_back(run.dSeconds);
            vecBytes[i] = run.nBytes;
            dTotal += run.dSeconds;
        }
        vec4x.push_back(vecSeconds[1] / vecSeconds[0]);
        vec16x.push_back(vecSeconds[2] / vecSeconds[0]);
        state.SetIterationTime(dTotal);
    }
    state.counters["seconds_4x_to_1x_median"] = bench::Median(vec4x);
    state.counters["seconds_16x_to_1x_median"] = bench::Median(vec16x);
    state.counters["bytes_1x"] = static_cast<double>(vecBytes[0]);
    state.counters["bytes_4x"] = static_cast<double>(vecBytes[1]);
    state.counters["bytes_16x"] = static_cast<double>(vecBytes[2]);
}

// The growth of one input: time ratios to 1x and the report's size per scale.
void RunGrowth(benchmark::State& state, const char* pszName, InputText text, const char* pszFormat)
{
    bench::ScratchDir dir("hostile", false);
    std::vector<std::string> vecFolders;
    for (int nScale : kScales)
        vecFolders.push_back(WriteInput(dir.Path(), pszName, text, nScale));
    MeasureGrowth(state, [&](size_t i) { return TimeCheck(vecFolders[i], pszFormat); });
}

// The page of many folder arguments: time ratios to 1x and the page's size per scale.
void BM_GrowthFolders(benchmark::State& state)
{
    bench::ScratchDir dir("hostile", false);
    const std::string strFolder = WriteInput(dir.Path(), "folder", [](int) {
        std::string str = "[Fire]\n";
        for (int i = 0; i < 40; ++i)
            str += "x\n";
        return str;
    }, 1);
    const int nBase = bench::Scaled(625, 10);
    MeasureGrowth(state, [&](size_t i) { return TimeCheck(strFolder, "html", nBase * kScales[i]); });
}

void BM_GrowthCodes(benchmark::State& state)
{
    RunGrowth(state, "codes", CodesText, "text");
}

void BM_GrowthComments(benchmark::State& state)
{
    RunGrowth(state, "comments", CommentsText, "text");
}

void BM_GrowthFaultyPage(benchmark::State& state)
{
    RunGrowth(state, "faulty", FaultyText, "html");
}

void BM_GrowthLongKey(benchmark::State& state)
{
    RunGrowth(state, "long_key", LongKeyText, "text");
}

BENCHMARK(BM_GrowthCodes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GrowthComments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GrowthFaultyPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GrowthLongKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GrowthFolders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
