// The pieces of the benchmarks that need no benchmark library, so that the
// 32-bit Windows harness (WinBench.cpp) shares them: the run's scale, the
// flags of its command line, the median of paired figures, and the texts of
// the data files they read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Whether the program runs with --vel_quick: reduced sizes, to check that
// every benchmark runs, not how fast.
bool        IsQuick();
void        SetQuick(bool bQuick);
// nFull, or nQuick in a quick run.
int         Scaled(int nFull, int nQuick);

// The value of "--name=value" in pszArg, or null when pszArg is another argument.
const char* FlagValue(const char* pszArg, const char* pszName);

// The median of values (the middle two's mean for an even count); NaN for none.
double      Median(std::vector<double> values);

// A selection file: groups "[@groupG.ani]" of nPerGroup entry sections
// "[eN]" with the keys Ani0, Ani1 and Ani2, nEntries entries in all. Entry N
// has the mode-0 title "FaceN", 64 x 80, offset (N % 7, 2).
std::string SelectionText(int nEntries, int nPerGroup);
// A selection-like text of at least nBytes bytes (groups of 100 entries).
std::string SelectionTextOfSize(size_t nBytes);
// The client's form of the same: CR LF, a comment and a blank line per entry,
// GBK bytes in the names and titles.
std::string ClientSelectionText(size_t nBytes);
// An effect table: sections "[effectN]" with Title "subN" and three offsets.
std::string EffectTableText(int nSections);
// A change list of nNames effect names, one a line.
std::string ChangeListText(int nNames);

} // namespace bench
