// Shared pieces of the benchmarks that run on Google Benchmark: their
// registration, scratch folders, and the minimal host that stands behind the
// library; with the pieces the Windows harness shares too (BenchData.h).
#pragma once

#include <benchmark/benchmark.h>

#include "bench/BenchData.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

// One benchmark function under its name.
struct NamedBenchmark {
    const char* pszName;
    void      (*pfnRun)(benchmark::State&);
};

// Registers every function's run of each set of arguments in turn: for one
// set, the library's run and its peers' runs one right after the other, so
// that the runs a ratio pairs are timed back to back, not a whole sweep of
// arguments apart. Returns the runs made, for options common to them all.
std::vector<benchmark::internal::Benchmark*> RegisterInterleaved(
    std::initializer_list<NamedBenchmark> functions, const std::vector<std::vector<int64_t>>& argSets,
    const std::vector<std::string>& argNames);

// Runs the registered benchmarks with the program's command line: --vel_quick
// is the program's own (see IsQuick), the rest are the benchmark library's.
// The exit status.
int         RunBenchmarks(int argc, char** argv);

// A fresh folder below the temporary directory, removed with everything in it
// when the object goes; while it lives it is the working directory, unless
// made with bEnter false.
class ScratchDir {
public:
    explicit    ScratchDir(const char* pszTag, bool bEnter = true);
                ~ScratchDir();
                ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return m_strDir; }

private:
    std::string m_strDir;
    std::string m_strPrevious;
};

// Writes bytes to a file below the working directory, creating its folders.
void        WriteBytes(const std::string& strPath, const std::string& strBytes);

// Key of a hash table of (file or group, title) pairs, viewing texts kept
// elsewhere.
using NamePair = std::pair<std::string_view, std::string_view>;
struct NamePairHash {
    size_t operator()(const NamePair& key) const;
};

} // namespace bench

// The host behind the library in these benchmarks (bench/BenchHost.cpp): it
// takes the place of the stand-in host libraries, which journal every call,
// so that the figures show the library's own cost. Its animations are held in
// a hash table by (file name, title); its effect objects count their adds.
void        BenchHostAddAni(const char* pszFileName, const char* pszTitle);
void        BenchHostClearAnis();
// Adds made by all the benchmark host's effect objects so far: tells that the
// library calls this host and not a stand-in.
long long   BenchHostEffectAdds();
