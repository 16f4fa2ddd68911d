// The language server's answer to an edit: on the client folder 20 times the
// size of a real one (bench/CheckerClient.cpp), the time from a didChange of
// one line to the publishDiagnostics it brings, paired per repetition with a
// cold run of the vel_checker program on the same folder (its start, the
// reads, every check and the report). The target: the median of the paired
// ratios at most 0.25, for an edit of each kind of file (an effect table, the
// change list and the selection, the largest file).
// A program of its own: the server loads the library's code directly, as
// vel_checker does.
//   vel_lsp_bench [--vel_quick] [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchSupport.h"
#include "bench/CheckerClient.h"
#include "tools/checker/engine/Checks.h"
#include "tools/checker/lsp/Server.h"
#include "tools/checker/lsp/Workspace.h"
#include "tools/common/GbkText.h"
#include "tools/common/SafeFile.h"

using nlohmann::json;

namespace {

// The most a one-line edit may take, as a share of a cold checker run.
const double kTargetRatio = 0.25;

// The seconds since start.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The seconds the checker program takes for the text report on a folder.
double TimeColdRun(const std::string& strFolder)
{
    const std::string strCommand = "\"" VEL_CHECKER_EXE "\" \"" + strFolder + "\" >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int nStatus = std::system(strCommand.c_str());
    return nStatus == -1 ? 0 : SecondsSince(start);
}

// A message body.
std::string Message(const json& id, const char* pszMethod, const json& params)
{
    json message = {{"jsonrpc", "2.0"}, {"method", pszMethod}, {"params", params}};
    if (!id.is_null())
        message["id"] = id;
    return message.dump();
}

// The file's text as an editor holds it.
std::string EditorText(const std::string& strPath)
{
    const toolsupport::InputFile input = toolsupport::ReadInputFile(strPath);
    return toolsupport::GbkToUtf8(input.strBytes);
}

void BM_LspEditAgainstColdRun(benchmark::State& state)
{
    const char* pszFile = checker::kClientFiles[state.range(0)];
    const std::size_t nSmall = static_cast<std::size_t>(bench::Scaled(676 * 1024, 32 * 1024));
    bench::ScratchDir large("lsp-20x", false);
    bench::WriteCheckerClient(large.Path(), nSmall * 20);
    const std::string strFolder = std::filesystem::absolute(large.Path()).generic_string();
    const std::string strUri = checker::lsp::UriOfFile(checker::lsp::FileKey{strFolder, pszFile});

    checker::lsp::Server server("file:///checks.md");
    server.Handle(Message(1, "initialize", {{"capabilities", json::object()}}));
    server.Handle(Message(nullptr, "initialized", json::object()));
    for (const char* pszOpen : checker::kClientFiles)
        server.Handle(Message(nullptr, "textDocument/didOpen",
                              {{"textDocument", {{"uri", checker::lsp::UriOfFile(checker::lsp::FileKey{strFolder, pszOpen})},
                                                 {"languageId", "ini"}, {"version", 1},
                                                 {"text", EditorText(strFolder + "/" + pszOpen)}}}}));
    std::vector<double> vecRatios;
    std::vector<double> vecEdits;
    int nVersion = 1;
    std::size_t nPublished = 0;
    for (auto _ : state) {
        // One line typed into the middle of the file: a key line, as an author adds one.
        const json change = {{"range", {{"start", {{"line", 1000}, {"character", 0}}},
                                        {"end", {{"line", 1000}, {"character", 0}}}}},
                             {"text", nVersion % 2 == 0 ? "OffsetY=1\n" : "Title=x\n"}};
        const std::string strChange =
            Message(nullptr, "textDocument/didChange",
                    {{"textDocument", {{"uri", strUri}, {"version", ++nVersion}}}, {"contentChanges", {change}}});
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> vecOut = server.Handle(strChange);
        const double dEdit = SecondsSince(start);
        nPublished = vecOut.empty() ? 0 : vecOut.back().size();
        const double dCold = TimeColdRun(strFolder);
        vecEdits.push_back(dEdit);
        vecRatios.push_back(dCold > 0 ? dEdit / dCold : 0);
        state.SetIterationTime(dEdit);
    }
    const double dMedian = bench::Median(vecRatios);
    state.counters["edit_to_publish_s_median"] = bench::Median(vecEdits);
    state.counters["ratio_to_cold_run_median"] = dMedian;
    state.counters["published_bytes"] = static_cast<double>(nPublished);
    state.SetLabel(std::string(pszFile) + (dMedian <= kTargetRatio ? ": median ratio <= 0.25"
                                                                   : ": median ratio NOT <= 0.25"));
}

BENCHMARK(BM_LspEditAgainstColdRun)->Arg(0)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
