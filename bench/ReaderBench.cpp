// The data file reader walking a large selection-like file (every section,
// its title and three keys) against inih parsing the same file, and against
// the floor: one read of the file and a memchr scan of its lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ini.h>
#include <memory>
#include <string>

#include "base/VelIni.h"
#include "base/VelString.h"
#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"

namespace {

const bool kCompared =
    bench::AddComparison("BM_ReadCVelIni", "BM_ReadInih", 1.0 / 3, "reader, >= 3 x inih's throughput") &&
    bench::AddComparison("BM_ReadCVelIni", "BM_ReadFloor", 4.0, "reader, >= 1/4 of the floor's throughput");

// The file the three readers read, written once per program run.
class SelectionFile {
public:
    static SelectionFile& Get()
    {
        static SelectionFile s_file;
        return s_file;
    }
    size_t      Size() const { return m_nSize; }
    const char* Name() const { return m_strFile.c_str(); }

private:
    SelectionFile() : m_dir("reader", false), m_strFile(m_dir.Path() + "/Selection.ini")
    {
        const size_t nBytes = static_cast<size_t>(bench::Scaled(10 << 20, 64 << 10));
        std::string strText = bench::SelectionTextOfSize(nBytes);
        m_nSize = strText.size();
        bench::WriteBytes(m_strFile, strText);
    }

    bench::ScratchDir m_dir;
    std::string       m_strFile;
    size_t            m_nSize = 0;
};

// The sum of the lengths of a section's title and key values.
void BM_ReadCVelIni(benchmark::State& state)
{
    SelectionFile& file = SelectionFile::Get();
    const CVelString aKeys[3] = {"Ani0", "Ani1", "Ani2"};
    long long nSections = 0;
    for (auto _ : state) {
        CVelIni ini;
        if (!ini.Open(file.Name(), false)) {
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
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
    SelectionFile& file = SelectionFile::Get();
    for (auto _ : state) {
        InihSums sums;
        if (ini_parse(file.Name(), InihHandler, &sums) < 0) {
            state.SkipWithError("inih cannot open the file");
            break;
        }
        benchmark::DoNotOptimize(sums.nSum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
}

// One read of the whole file, then the lines counted with memchr.
void BM_ReadFloor(benchmark::State& state)
{
    SelectionFile& file = SelectionFile::Get();
    for (auto _ : state) {
        FILE* fp = std::fopen(file.Name(), "rb");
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
}

BENCHMARK(BM_ReadCVelIni)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInih)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond);

} // namespace
