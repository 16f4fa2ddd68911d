// The data file reader walking a large selection-like file (every section,
// its title and three keys) against inih parsing the same file, and against
// the floor: one read of the file and a memchr scan of its lines. Two files:
// LF lines only, and the client's form (CR LF, comments, blank lines, GBK
// names). Two kinds of buffer: warm (the allocator hands the last run's
// pages back) and fresh (the allocator gives its free pages back to the
// system before each run, so the file's buffer is faulted in anew, as in a
// one-off load). And the selection file loaded the manager's way.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ini.h>
#include <memory>
#include <string>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "base/VelIni.h"
#include "base/VelString.h"
#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"

namespace {

const bool kCompared =
    bench::AddComparison("BM_ReadCVelIni", "BM_ReadInih", 1.0 / 3, "reader, >= 3 x inih's throughput") &&
    bench::AddComparison("BM_ReadCVelIni", "BM_ReadFloor", 2.0, "reader, >= 1/2 of the floor's throughput") &&
    bench::AddComparison("BM_LoadSelectionManagerWay", "BM_LoadSelectionInih", 0.5,
                         "selection loaded the manager's way, <= 0.5 x inih");

// The files the readers read, written once per program run: 0 LF lines
// only, 1 the client's form, 2 the selection file of the 12 MB client.
class ReaderFiles {
public:
    static ReaderFiles& Get()
    {
        static ReaderFiles s_files;
        return s_files;
    }
    size_t      Size(int nFile) const { return m_anSize[nFile]; }
    const char* Name(int nFile) const { return m_strFile[nFile].c_str(); }

private:
    ReaderFiles() : m_dir("reader", false)
    {
        const size_t nBytes = static_cast<size_t>(bench::Scaled(10 << 20, 64 << 10));
        const std::string astrText[3] = {bench::SelectionTextOfSize(nBytes), bench::ClientSelectionText(nBytes),
                                         bench::SelectionText(bench::Scaled(120000, 500), 50)};
        for (int i = 0; i < 3; ++i) {
            m_strFile[i] = m_dir.Path() + "/Selection" + std::to_string(i) + ".ini";
            m_anSize[i] = astrText[i].size();
            bench::WriteBytes(m_strFile[i], astrText[i]);
        }
    }

    bench::ScratchDir m_dir;
    std::string       m_strFile[3];
    size_t            m_anSize[3] = {0, 0, 0};
};

// The file of the run's first argument and whether the run wants fresh buffers (second).
int FileOf(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

// Before a run of the fresh kind: the allocator gives its free pages back, so
// that the next large buffer is faulted in anew. Not timed.
void PrepareBuffer(benchmark::State& state)
{
    if (state.range(1) == 0)
        return;
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

// The sum of the lengths of a section's title and key values.
void BM_ReadCVelIni(benchmark::State& state)
{
    ReaderFiles& files = ReaderFiles::Get();
    const int nFile = FileOf(state);
    const CVelString aKeys[3] = {"Ani0", "Ani1", "Ani2"};
    long long nSections = 0;
    for (auto _ : state) {
        PrepareBuffer(state);
        CVelIni ini;
        if (!ini.Open(files.Name(nFile), false)) {
            state.SkipWithError("cannot open the file");
            break;
        }
        long long nSum = 0;
        nSections = 0;
        std::string strTitle;
        CVelString strValue;
        while (!ini.IsEnd() && ini.NextSection()) {
            ++nSections;
            if (ini.GetTitle(strTitle))
                nSum += static_cast<long long>(strTitle.size());
            for (const CVelString& strKey : aKeys) {
                if (ini.GetString(strKey, &strValue))
                    nSum += strValue.GetLength();
            }
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Size(nFile)));
    state.counters["sections"] = static_cast<double>(nSections);
}

// The same sums from inih's callbacks.
struct InihSums {
    long long   nSum = 0;
    long long   nSections = 0;
    std::string strSection;
};

int InihHandler(void* pUser, const char* pszSection, const char* /*pszName*/, const char* pszValue)
{
    InihSums& sums = *static_cast<InihSums*>(pUser);
    if (sums.strSection != pszSection) {
        sums.strSection = pszSection;
        sums.nSum += static_cast<long long>(sums.strSection.size());
        ++sums.nSections;
    }
    sums.nSum += static_cast<long long>(std::strlen(pszValue));
    return 1;
}

void BM_ReadInih(benchmark::State& state)
{
    ReaderFiles& files = ReaderFiles::Get();
    const int nFile = FileOf(state);
    for (auto _ : state) {
        PrepareBuffer(state);
        InihSums sums;
        if (ini_parse(files.Name(nFile), InihHandler, &sums) < 0) {
            state.SkipWithError("inih cannot open the file");
            break;
        }
        benchmark::DoNotOptimize(sums.nSum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Size(nFile)));
}

// One read of the whole file, then the lines counted with memchr.
void BM_ReadFloor(benchmark::State& state)
{
    ReaderFiles& files = ReaderFiles::Get();
    const int nFile = FileOf(state);
    for (auto _ : state) {
        PrepareBuffer(state);
        FILE* fp = std::fopen(files.Name(nFile), "rb");
        if (fp == nullptr) {
            state.SkipWithError("cannot open the file");
            break;
        }
        std::fseek(fp, 0, SEEK_END);
        long nSize = std::ftell(fp);
        std::fseek(fp, 0, SEEK_SET);
        std::unique_ptr<char, decltype(&std::free)> buf(static_cast<char*>(std::malloc(static_cast<size_t>(nSize) + 1)), &std::free);
        size_t nRead = std::fread(buf.get(), 1, static_cast<size_t>(nSize), fp);
        std::fclose(fp);
        long long nLines = 0;
        const char* p = buf.get();
        const char* pEnd = p + nRead;
        while (p < pEnd) {
            const char* pLf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
            ++nLines;
            if (pLf == nullptr)
                break;
            p = pLf + 1;
        }
        benchmark::DoNotOptimize(nLines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Size(nFile)));
}

// The two files, warm and fresh buffers.
std::vector<std::vector<int64_t>> FilesAndBuffers()
{
    std::vector<std::vector<int64_t>> argSets;
    for (int nFile = 0; nFile < 2; ++nFile) {
        for (int nFresh = 0; nFresh < 2; ++nFresh)
            argSets.push_back({nFile, nFresh});
    }
    return argSets;
}

// The reader and its two peers on one file and kind of buffer, one after the other.
const bool kReadersRegistered = [] {
    for (benchmark::internal::Benchmark* pRun : bench::RegisterInterleaved(
             {{"BM_ReadCVelIni", BM_ReadCVelIni}, {"BM_ReadInih", BM_ReadInih}, {"BM_ReadFloor", BM_ReadFloor}},
             FilesAndBuffers(), {"crlf", "fresh"}))
        pRun->Unit(benchmark::kMillisecond);
    return true;
}();

// The selection file of the 12 MB client loaded by the animation manager
// itself (Reload: the table emptied, then the file read into it), as at
// start-up.
void BM_LoadSelectionManagerWay(benchmark::State& state)
{
    ReaderFiles& files = ReaderFiles::Get();
    bench::ScratchDir dir("manager");
    std::string strText;
    {
        std::FILE* fp = std::fopen(files.Name(2), "rb");
        if (fp != nullptr) {
            strText.resize(files.Size(2));
            strText.resize(std::fread(strText.data(), 1, strText.size(), fp));
            std::fclose(fp);
        }
    }
    bench::WriteBytes("ini/AniSelection.ini", strText);
    IMyAniMgr* pMgr = QueryMyAniMgr();
    const int nLast = bench::Scaled(120000, 500) - 1;
    const std::string strFile = "ani/group" + std::to_string(nLast / 50) + ".ani";
    const std::string strTitle = "Face" + std::to_string(nLast);
    for (auto _ : state) {
        PrepareBuffer(state);
        benchmark::DoNotOptimize(pMgr->Reload());
    }
    CMySize size = {0, 0};
    if (pMgr->GetAni(strFile.c_str(), strTitle.c_str(), 0).GetRealSize(size) == 0 || size.iWidth != 64)
        state.SkipWithError("the manager did not read every entry");
    DestroyVelLogic();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Size(2)));
}

// inih's handler that only counts the keys.
int CountingHandler(void* pUser, const char*, const char*, const char*)
{
    ++*static_cast<long long*>(pUser);
    return 1;
}

void BM_LoadSelectionInih(benchmark::State& state)
{
    ReaderFiles& files = ReaderFiles::Get();
    for (auto _ : state) {
        PrepareBuffer(state);
        long long nKeys = 0;
        if (ini_parse(files.Name(2), CountingHandler, &nKeys) < 0) {
            state.SkipWithError("inih cannot open the file");
            break;
        }
        benchmark::DoNotOptimize(nKeys);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Size(2)));
}

// The manager's load and inih's of one kind of buffer, one after the other.
const bool kLoadsRegistered = [] {
    for (benchmark::internal::Benchmark* pRun : bench::RegisterInterleaved(
             {{"BM_LoadSelectionManagerWay", BM_LoadSelectionManagerWay},
              {"BM_LoadSelectionInih", BM_LoadSelectionInih}},
             {{0, 0}, {0, 1}}, {"file", "fresh"}))
        pRun->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
