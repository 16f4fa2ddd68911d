// Declares which benchmark is the peer of which: after the run the program
// prints the median of their CPU times' ratios, one ratio per repetition from
// the two runs of that repetition (bench/BenchMain.cpp).
#pragma once

namespace bench {

// Pairs every run of the library's function with the peer's run of the same
// arguments in the same repetition. dLimit is the highest ratio of library to peer time that meets
// the target (0: no target, the ratio is only shown). Always true, so that a
// file can register at static initialisation.
bool AddComparison(const char* pszLibrary, const char* pszPeer, double dLimit, const char* pszWhat);

// A figure that is not a time: the median over the repetitions of a counter
// that every run of the function reports (a ratio it forms itself), against
// the highest value that meets the target. Always true, as AddComparison.
bool AddCounterTarget(const char* pszFunction, const char* pszCounter, double dLimit, const char* pszWhat);

} // namespace bench
