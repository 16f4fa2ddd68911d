// The benchmarks of the 32-bit Windows build, run under Wine: a timing
// harness of its own (Google Benchmark is not built for MinGW here) with the
// method of vel_bench. Each repetition times the library's run and its peer's
// run back to back; the ratio of the two is formed per repetition, and the
// report gives the median of those ratios, their range and the verdict
// against the same targets as the native program. The peers are inih, built
// from its source for this target, and the floor (one read and a memchr scan).
// GetAni and AddEffect are not measured here: in this build the library calls
// the stand-in host libraries, which journal every call.
//   vel_bench_win32 [--vel_quick] [--benchmark_repetitions=N] [--benchmark_filter=TEXT]
//   --vel_quick: reduced sizes, a smoke run that checks that every run works;
//   no limits and no verdicts.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <ini.h>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "bench/BenchData.h"
#include "base/VelIni.h"
#include "base/VelString.h"
#include "platform/PlatformAtomic.h"

namespace {

// Writes bytes to a file below the working directory, creating its folders;
// false when it cannot.
bool WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), ec);
    std::FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (fp == nullptr)
        return false;
    const bool bWritten = std::fwrite(strBytes.data(), 1, strBytes.size(), fp) == strBytes.size();
    return std::fclose(fp) == 0 && bWritten;
}

// A change list of the names effect0 to effect<nNames - 1>, one a line.
std::string ChangeListText(int nNames)
{
    std::string str;
    for (int n = 0; n < nNames; ++n)
        str += "effect" + std::to_string(n) + "\n";
    return str;
}

// A folder of its own below the temporary folder, the working directory while
// the object lives, removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        m_previous = std::filesystem::current_path(ec);
        // A new folder (create_directory is false for one that exists).
        for (int i = 0; i < 1000 && m_dir.empty(); ++i) {
            std::filesystem::path dir = base / ("vel_bench_win32_" + std::to_string(std::rand()) + "_" + std::to_string(i));
            if (std::filesystem::create_directory(dir, ec))
                m_dir = dir;
        }
        if (!m_dir.empty())
            std::filesystem::current_path(m_dir, ec);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool Ok() const { return !m_dir.empty(); }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

// A run measured: one pass of its work, which gives a checksum (so that the
// work is not optimised away, and a run that finds nothing shows).
using Work = std::function<long long()>;

// Wall time per pass of the work in ns: passes repeated for at least
// dMinSeconds (at least one); the checksum of the last pass in *pnSum.
double TimePerPass(const Work& work, double dMinSeconds, long long* pnSum)
{
    using Clock = std::chrono::steady_clock;
    long long nPasses = 0;
    const Clock::time_point start = Clock::now();
    Clock::duration elapsed{};
    do {
        *pnSum = work();
        ++nPasses;
        elapsed = Clock::now() - start;
    } while (std::chrono::duration<double>(elapsed).count() < dMinSeconds);
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(nPasses);
}

// One comparison: the library's run and its peer's, and the target.
struct Comparison {
    std::string strName;   // the library's run, as vel_bench names it
    std::string strPeer;
    Work        library;
    Work        peer;
    double      dLimit;    // the highest ratio that meets the target
    const char* pszWhat;
};

// Inih's handler that only counts.
int CountingHandler(void* pUser, const char*, const char*, const char*)
{
    ++*static_cast<long long*>(pUser);
    return 1;
}

// The walk of vel_bench's reader benchmark: every section, its title and the
// three keys; the sum of their lengths.
long long WalkWithReader(const char* pszFile)
{
    static const CVelString aKeys[3] = {"Ani0", "Ani1", "Ani2"};
    CVelIni ini;
    if (!ini.Open(pszFile, false))
        return -1;
    long long nSum = 0;
    std::string strTitle;
    CVelString strValue;
    while (!ini.IsEnd() && ini.NextSection()) {
        if (ini.GetTitle(strTitle))
            nSum += static_cast<long long>(strTitle.size());
        for (const CVelString& strKey : aKeys) {
            if (ini.GetString(strKey, &strValue))
                nSum += strValue.GetLength();
        }
    }
    return nSum;
}

// The same sums from inih's callbacks.
struct InihSums {
    long long   nSum = 0;
    std::string strSection;
};

int SummingHandler(void* pUser, const char* pszSection, const char*, const char* pszValue)
{
    InihSums& sums = *static_cast<InihSums*>(pUser);
    if (sums.strSection != pszSection) {
        sums.strSection = pszSection;
        sums.nSum += static_cast<long long>(sums.strSection.size());
    }
    sums.nSum += static_cast<long long>(std::strlen(pszValue));
    return 1;
}

long long WalkWithInih(const char* pszFile)
{
    InihSums sums;
    return ini_parse(pszFile, SummingHandler, &sums) < 0 ? -1 : sums.nSum;
}

// One read of the whole file, then its lines counted with memchr.
long long WalkFloor(const char* pszFile)
{
    std::FILE* fp = std::fopen(pszFile, "rb");
    if (fp == nullptr)
        return -1;
    std::fseek(fp, 0, SEEK_END);
    const long nSize = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    std::unique_ptr<char, decltype(&std::free)> buf(static_cast<char*>(std::malloc(static_cast<size_t>(nSize) + 1)),
                                                    &std::free);
    const size_t nRead = buf ? std::fread(buf.get(), 1, static_cast<size_t>(nSize), fp) : 0;
    std::fclose(fp);
    long long nLines = 0;
    const char* p = buf.get();
    const char* const pEnd = p + nRead;
    while (p < pEnd) {
        const void* pLf = std::memchr(p, '\n', static_cast<size_t>(pEnd - p));
        ++nLines;
        if (pLf == nullptr)
            break;
        p = static_cast<const char*>(pLf) + 1;
    }
    return nLines;
}

// The hub's five reads of the client's four files, as inih parses them.
long long StartWithInih()
{
    static const char* const kReads[] = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini", "ini/My3DEffect800.ini",
                                         "ini/EffectChange.ini", "ini/AniSelection.ini"};
    long long nCount = 0;
    for (const char* pszFile : kReads) {
        if (ini_parse(pszFile, CountingHandler, &nCount) < 0)
            return -1;
    }
    return nCount;
}

// The client's start-up; the hub is stopped after the run, outside its time.
long long StartHub()
{
    return QueryVelLogic() != nullptr ? 1 : -1;
}

// Writes a client of nEntries selection entries and two tables of nEffects
// sections into the working directory.
bool WriteClient(int nEntries, int nEffects)
{
    return WriteBytes("ini/My3DEffect1024.ini", bench::EffectTableText(nEffects)) &&
           WriteBytes("ini/My3DEffect800.ini", bench::EffectTableText(nEffects)) &&
           WriteBytes("ini/EffectChange.ini", ChangeListText(100)) &&
           WriteBytes("ini/AniSelection.ini", bench::SelectionText(nEntries, 50));
}

// The paired figures of one comparison over the repetitions.
struct Figures {
    std::vector<double> ratios, library, peer;
    bool                bFailed = false;   // a run gave a negative checksum
};

// Times the comparison once per repetition, the library's run right before
// its peer's; bStopHub: the hub is stopped after each pass of the library.
Figures Measure(const Comparison& cmp, int nRepetitions, bool bStopHub)
{
    const double dMinSeconds = bench::IsQuick() ? 0.0 : 0.5;
    Figures figures;
    for (int i = 0; i < nRepetitions; ++i) {
        long long nLibrary = 0, nPeer = 0;
        double dLibrary = 0;
        if (bStopHub) {
            // Each pass timed alone: the teardown is not the start-up's.
            using Clock = std::chrono::steady_clock;
            double dTotal = 0;
            long long nPasses = 0;
            while (nPasses == 0 || dTotal < dMinSeconds * 1e9) {
                const Clock::time_point start = Clock::now();
                nLibrary = cmp.library();
                dTotal += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
                DestroyVelLogic();
                ++nPasses;
            }
            dLibrary = dTotal / static_cast<double>(nPasses);
        } else {
            dLibrary = TimePerPass(cmp.library, dMinSeconds, &nLibrary);
        }
        const double dPeer = TimePerPass(cmp.peer, dMinSeconds, &nPeer);
        if (nLibrary < 0 || nPeer < 0) {
            figures.bFailed = true;
            return figures;
        }
        figures.ratios.push_back(dLibrary / dPeer);
        figures.library.push_back(dLibrary);
        figures.peer.push_back(dPeer);
    }
    return figures;
}

// Prints one comparison's line as vel_bench does; counts its verdict.
void Report(const Comparison& cmp, const Figures& figures, int& nMet, int& nNotMet)
{
    const double dRatio = bench::Median(figures.ratios);
    const auto [itMin, itMax] = std::minmax_element(figures.ratios.begin(), figures.ratios.end());
    char szRange[48], szLimit[24];
    std::snprintf(szRange, sizeof(szRange), "%.3f..%.3f", *itMin, *itMax);
    std::snprintf(szLimit, sizeof(szLimit), "%.3f", cmp.dLimit);
    const char* pszVerdict = "-";
    if (!bench::IsQuick()) {
        const bool bMet = dRatio <= cmp.dLimit;
        ++(bMet ? nMet : nNotMet);
        pszVerdict = bMet ? "met" : "NOT MET";
    }
    std::printf("%-44s %12.1f %12.1f %8.3f %17s %3zu %7s  %-7s  (%s vs %s)\n", cmp.strName.c_str(),
                bench::Median(figures.library), bench::Median(figures.peer), dRatio, szRange, figures.ratios.size(),
                bench::IsQuick() ? "-" : szLimit, pszVerdict, cmp.pszWhat, cmp.strPeer.c_str());
}

const char kSmokeNote[] =
    "smoke run (--vel_quick): reduced sizes, to check that every run works, not how fast; "
    "the figures mean nothing and no target is judged";

} // namespace

int main(int argc, char** argv)
{
    int nRepetitions = 0;
    std::string strFilter;
    for (int i = 1; i < argc; ++i) {
        const char* pszRepetitions = bench::FlagValue(argv[i], "--benchmark_repetitions");
        const char* pszFilter = bench::FlagValue(argv[i], "--benchmark_filter");
        if (std::strcmp(argv[i], "--vel_quick") == 0) {
            bench::SetQuick(true);
        } else if (pszRepetitions != nullptr) {
            nRepetitions = std::atoi(pszRepetitions);
            if (nRepetitions < 1) {
                std::fprintf(stderr, "--benchmark_repetitions must be at least 1\n");
                return 2;
            }
        } else if (pszFilter != nullptr) {
            strFilter = pszFilter;
        } else {
            std::fprintf(stderr, "usage: vel_bench_win32 [--vel_quick] [--benchmark_repetitions=N] "
                                 "[--benchmark_filter=TEXT]\n");
            return 2;
        }
    }
    if (nRepetitions == 0)
        nRepetitions = bench::IsQuick() ? 1 : 3;

    ScratchDir dir;
    if (!dir.Ok()) {
        std::fprintf(stderr, "vel_bench_win32: cannot make a scratch folder\n");
        return 1;
    }
    const size_t nReaderBytes = static_cast<size_t>(bench::Scaled(10 << 20, 64 << 10));
    if (!WriteBytes("reader/Selection0.ini", bench::SelectionTextOfSize(nReaderBytes)) ||
        !WriteBytes("reader/Selection1.ini", bench::ClientSelectionText(nReaderBytes))) {
        std::fprintf(stderr, "vel_bench_win32: cannot write the benchmark's files\n");
        return 1;
    }

    std::vector<Comparison> comparisons;
    for (int nFile = 0; nFile < 2; ++nFile) {
        const std::string strFile = "reader/Selection" + std::to_string(nFile) + ".ini";
        const std::string strArgs = "/crlf:" + std::to_string(nFile) + "/fresh:0";
        const Work reader = [strFile] { return WalkWithReader(strFile.c_str()); };
        comparisons.push_back({"BM_ReadCVelIni" + strArgs, "BM_ReadInih" + strArgs, reader,
                               [strFile] { return WalkWithInih(strFile.c_str()); }, 1.0 / 3,
                               "reader, >= 3 x inih's throughput"});
        comparisons.push_back({"BM_ReadCVelIni" + strArgs, "BM_ReadFloor" + strArgs, reader,
                               [strFile] { return WalkFloor(strFile.c_str()); }, 2.0,
                               "reader, >= 1/2 of the floor's throughput"});
    }
    // The manager's own load of the 12 MB client's selection file.
    comparisons.push_back({"BM_LoadSelectionManagerWay/file:0/fresh:0", "BM_LoadSelectionInih/file:0/fresh:0",
                           [] { return QueryMyAniMgr()->Reload() == 1 ? 1LL : -1LL; },
                           [] {
                               long long nCount = 0;
                               return ini_parse("ini/AniSelection.ini", CountingHandler, &nCount) < 0 ? -1 : nCount;
                           },
                           0.5, "selection loaded the manager's way, <= 0.5 x inih"});
    const size_t nFirstStart = comparisons.size();
    for (int nSize = 0; nSize < 2; ++nSize) {
        const std::string strArgs = "/size:" + std::to_string(nSize);
        comparisons.push_back({"BM_StartHub" + strArgs, "BM_StartInih" + strArgs, StartHub, StartWithInih, 0.5,
                               "start-up, <= 0.5 x inih on the same bytes"});
    }
    // A 64-byte string's copy and destruction against two interlocked operations.
    comparisons.push_back({"BM_VelStringCopy/bytes:64", "BM_InterlockedPair",
                           [] {
                               static const CVelString s_source(std::string(64, 's').c_str());
                               long long nSum = 0;
                               for (int i = 0; i < 1000; ++i) {
                                   CVelString copy(s_source);
                                   nSum += copy.GetBuffer()[i % 64];
                               }
                               return nSum;
                           },
                           [] {
                               static volatile int s_nCount = 1;
                               long long nSum = 0;
                               for (int i = 0; i < 1000; ++i) {
                                   platform::AtomicIncrement(&s_nCount);
                                   nSum += platform::AtomicDecrement(&s_nCount);
                               }
                               return nSum;
                           },
                           1.15, "copy + destruction, <= 1.15 x two interlocked operations, 64 bytes"});

    if (bench::IsQuick())
        std::printf("%s\n", kSmokeNote);
    std::printf("%-44s %12s %12s %8s %17s %3s %7s  %s\n", "library run", "library ns", "peer ns", "ratio",
                "min..max", "n", "limit", "target");
    static const int kClientEntries[2][2] = {{5000, 2000}, {120000, 20000}};
    static const int kQuickEntries[2][2] = {{100, 50}, {150, 60}};
    int nMet = 0, nNotMet = 0;
    bool bFailed = false;
    for (size_t i = 0; i < comparisons.size(); ++i) {
        const Comparison& cmp = comparisons[i];
        if (!strFilter.empty() && cmp.strName.find(strFilter) == std::string::npos &&
            cmp.strPeer.find(strFilter) == std::string::npos)
            continue;
        const bool bStart = i >= nFirstStart && i < nFirstStart + 2;
        const bool bLoad = cmp.strName.rfind("BM_LoadSelection", 0) == 0;
        if (bStart) {
            const int(&anSize)[2] = bench::IsQuick() ? kQuickEntries[i - nFirstStart] : kClientEntries[i - nFirstStart];
            bFailed = bFailed || !WriteClient(anSize[0], anSize[1]);
        } else if (bLoad) {
            bFailed = bFailed || !WriteClient(bench::Scaled(120000, 500), 0) || QueryVelLogic() == nullptr;
        }
        const Figures figures = Measure(cmp, nRepetitions, bStart);
        if (bLoad)
            DestroyVelLogic();
        if (figures.bFailed || figures.ratios.empty()) {
            std::printf("%-44s FAILED: a run found nothing it should have found\n", cmp.strName.c_str());
            bFailed = true;
            continue;
        }
        Report(cmp, figures, nMet, nNotMet);
        std::fflush(stdout);
    }
    if (bench::IsQuick())
        std::printf("%s\n", kSmokeNote);
    else
        std::printf("targets: %d met, %d not met\n", nMet, nNotMet);
    return bFailed ? 1 : 0;
}
