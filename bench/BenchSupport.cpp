// Shared pieces of the benchmarks (see BenchSupport.h).
#include "bench/BenchSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

std::vector<benchmark::internal::Benchmark*> RegisterInterleaved(
    std::initializer_list<NamedBenchmark> functions, const std::vector<std::vector<int64_t>>& argSets,
    const std::vector<std::string>& argNames)
{
    std::vector<benchmark::internal::Benchmark*> runs;
    // Sets form the outer loop and functions the inner one: functions A and B over sets {0} and
    // {1} are registered as A/0, B/0, A/1, B/1. Swapping the loops would part the runs that a
    // ratio compares.
    for (const std::vector<int64_t>& args : argSets) {
        for (const NamedBenchmark& function : functions) {
            benchmark::internal::Benchmark* pRun = benchmark::RegisterBenchmark(function.pszName, function.pfnRun);
            pRun->Args(args)->ArgNames(argNames);
            runs.push_back(pRun);
        }
    }
    return runs;
}

int RunBenchmarks(int argc, char** argv)
{
    std::vector<char*> vecArgs;
    for (int i = 0; i < argc; ++i) {
        // Taken out here so that the benchmark library's own parser never sees it; the other
        // arguments, the program name included, keep their order.
        if (std::strcmp(argv[i], "--vel_quick") == 0)
            SetQuick(true);
        else
            vecArgs.push_back(argv[i]);
    }
    int nArgs = static_cast<int>(vecArgs.size());
    benchmark::Initialize(&nArgs, vecArgs.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

ScratchDir::ScratchDir(const char* pszTag, bool bEnter)
{
    std::string strTemplate = (fs::temp_directory_path() / "vellogic-bench-").string();
    strTemplate += pszTag;
    strTemplate += "-XXXXXX";
    // mkdtemp replaces the six X's in place, so they must end the template and the buffer must be
    // writable.
    if (mkdtemp(strTemplate.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    m_strDir = strTemplate;
    if (bEnter) {
        // Saved only on entering, so an empty m_strPrevious tells the destructor that there is no
        // folder to return to.
        m_strPrevious = fs::current_path().string();
        fs::current_path(m_strDir);
    }
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // Step out before the removal, so that the process is not left in a deleted working directory.
    // The error_code overloads keep filesystem failures from throwing out of the destructor.
    if (!m_strPrevious.empty())
        fs::current_path(m_strPrevious, ec);
    fs::remove_all(m_strDir, ec);
}

void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    fs::path path(strPath);
    // A bare file name has an empty parent path, which leaves no folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + strPath);
}

size_t NamePairHash::operator()(const NamePair& key) const
{
    size_t h = std::hash<std::string_view>()(key.first);
    // The shifts make the order count: a plain XOR would give (a, b) and (b, a) one hash, and 0 to
    // every pair of equal texts.
    return h ^ (std::hash<std::string_view>()(key.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

} // namespace bench
