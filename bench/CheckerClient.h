// A generated client folder for the checker's benchmarks (CheckerBench.cpp,
// ReportBench.cpp): about a third effect tables, the rest selection, as a
// real client is, with an offset that is no number in every 50th effect
// section, so that findings are made and folded as in a real folder.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// Writes a client folder of about nBytes bytes in all below strFolder (its
// ini/ must exist); gives its exact size.
std::size_t WriteCheckerClient(const std::string& strFolder, std::size_t nBytes);

} // namespace bench
