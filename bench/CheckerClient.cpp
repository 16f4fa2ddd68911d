/*
 * Builds the texts of a client folder in memory from a target size, writes them through WriteBytes
 * and returns the bytes they really hold.
 */
#include "bench/CheckerClient.h"

#include <algorithm>

#include "bench/BenchSupport.h"
#include "tools/checker/engine/Checks.h"

namespace bench {

namespace {

// An effect table of nSections sections, every 50th with an offset that is
// no number.
std::string EffectTableWithMistakes(int nSections)
{
    std::string strText;
    for (int i = 0; i < nSections; ++i) {
        // Sections 0, 50, 100 and so on get the bad offset, so even a table of one section holds a
        // mistake.
        strText += "[effect" + std::to_string(i) + "]\r\nTitle=sub" + std::to_string(i) +
                   "\r\nOffsetX=" + (i % 50 == 0 ? std::string("12px") : std::to_string(i % 9)) +
                   "\r\nOffsetY=-" + std::to_string(i % 13) + "\r\nOffsetZ=0\r\n";
    }
    return strText;
}

} // namespace

std::size_t WriteCheckerClient(const std::string& strFolder, std::size_t nBytes)
{
    // Each effect table gets a sixth of the bytes: 692224 gives 1955 sections and, below, 5768
    // entries. The floor of 1 keeps tiny sizes from yielding empty tables.
    const int nSections = std::max(1, static_cast<int>(nBytes / 6 / 59));
    const int nEntries = std::max(1, static_cast<int>(nBytes * 2 / 3 / 80));
    const std::string aTexts[] = {EffectTableWithMistakes(nSections),
                                  EffectTableWithMistakes(nSections),
                                  ChangeListText(std::max(1, nSections / 10)),
                                  SelectionText(nEntries, 100)};
    std::size_t nSize = 0;
    // Texts and kClientFiles are matched by index, so both must keep the same order.
    for (std::size_t i = 0; i < 4; ++i) {
        WriteBytes(strFolder + "/" + checker::kClientFiles[i], aTexts[i]);
        nSize += aTexts[i].size();
    }
    return nSize;
}

} // namespace bench
