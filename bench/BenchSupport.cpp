// Shared pieces of the benchmarks (see BenchSupport.h).
#include "bench/BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

namespace {
// False until main has read its flags, so a call to Scaled during static initialisation gets the
// full size.
bool g_bQuick = false;
}

bool IsQuick()
{
    return g_bQuick;
}

void SetQuick(bool bQuick)
{
    g_bQuick = bQuick;
}

int Scaled(int nFull, int nQuick)
{
    return g_bQuick ? nQuick : nFull;
}

std::vector<benchmark::internal::Benchmark*> RegisterInterleaved(
    std::initializer_list<NamedBenchmark> functions, const std::vector<std::vector<int64_t>>& argSets,
    const std::vector<std::string>& argNames)
{
    std::vector<benchmark::internal::Benchmark*> runs;
    // Argument sets are the outer loop: functions A and B with sets 1 and 2 register as A/1, B/1,
    // A/2, B/2.
    for (const std::vector<int64_t>& args : argSets) {
        for (const NamedBenchmark& function : functions) {
            benchmark::internal::Benchmark* pRun = benchmark::RegisterBenchmark(function.pszName, function.pfnRun);
            // Giving each function the same arguments and names makes the run names differ only in
            // the function part, which is what PeerName relies on to find the peer.
            pRun->Args(args)->ArgNames(argNames);
            runs.push_back(pRun);
        }
    }
    return runs;
}

ScratchDir::ScratchDir(const char* pszTag, bool bEnter)
{
    std::string strTemplate = (fs::temp_directory_path() / "vellogic-bench-").string();
    strTemplate += pszTag;
    strTemplate += "-XXXXXX";
    // mkdtemp replaces the six X's in place, so strTemplate holds the real folder name afterwards.
    if (mkdtemp(strTemplate.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    m_strDir = strTemplate;
    if (bEnter) {
        m_strPrevious = fs::current_path().string();
        fs::current_path(m_strDir);
    }
}

ScratchDir::~ScratchDir()
{
    // Errors go into ec because a destructor must not throw. The working directory is restored
    // first, so that the process isn't left standing in a removed folder; an empty m_strPrevious
    // means the folder was never entered.
    std::error_code ec;
    if (!m_strPrevious.empty())
        fs::current_path(m_strPrevious, ec);
    fs::remove_all(m_strDir, ec);
}

void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    fs::path path(strPath);
    // A bare file name has no parent path, and so no folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + strPath);
}

// Appends one entry section of the selection file.
static void AppendEntry(std::string& str, int n)
{
    const std::string strN = std::to_string(n);
    str += "[e" + strN + "]\n";
    str += "Ani0=Face" + strN + " 64 80 " + std::to_string(n % 7) + " 2\n";
    str += "Ani1=Face" + strN + "s 48 60 0 -2\n";
    str += "Ani2=NULL 0 0 0 0\n";
}

std::string SelectionText(int nEntries, int nPerGroup)
{
    std::string str;
    for (int n = 0; n < nEntries; ++n) {
        // nPerGroup must not be 0. With 250 entries and 100 per group, headers come before entries
        // 0, 100 and 200, and the last group holds 50.
        if (n % nPerGroup == 0)
            str += "[@group" + std::to_string(n / nPerGroup) + ".ani]\n";
        AppendEntry(str, n);
    }
    return str;
}

std::string SelectionTextOfSize(size_t nBytes)
{
    std::string str;
    // The loop stops after the entry that reaches nBytes; the spare 256 bytes hold that overshoot,
    // so the text never reallocates.
    str.reserve(nBytes + 256);
    for (int n = 0; str.size() < nBytes; ++n) {
        if (n % 100 == 0)
            str += "[@group" + std::to_string(n / 100) + ".ani]\n";
        AppendEntry(str, n);
    }
    return str;
}

std::string EffectTableText(int nSections)
{
    std::string str;
    for (int n = 0; n < nSections; ++n) {
        const std::string strN = std::to_string(n);
        str += "[effect" + strN + "]\nTitle=sub" + strN + "\nOffsetX=" + std::to_string(n % 9) +
               "\nOffsetY=2\nOffsetZ=-3\n";
    }
    return str;
}

std::string ChangeListText(int nNames)
{
    std::string str;
    for (int n = 0; n < nNames; ++n)
        str += "effect" + std::to_string(n * 7) + "\n";
    return str;
}

size_t NamePairHash::operator()(const NamePair& key) const
{
    size_t h = std::hash<std::string_view>()(key.first);
    // Shifting h and adding before the xor makes the order of the pair count, and keeps two equal
    // strings from cancelling to 0 as a plain xor would.
    return h ^ (std::hash<std::string_view>()(key.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    // Sorts the by-value copy, leaving the caller's order alone. Values must hold no NaN, which
    // would break the ordering; Pair drops them beforehand. For 4, 1, 3, 2 nMid is 2 and the
    // result is (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t nMid = values.size() / 2;
    return values.size() % 2 != 0 ? values[nMid] : (values[nMid - 1] + values[nMid]) / 2;
}

} // namespace bench
