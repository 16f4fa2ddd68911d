#include "tools/checker/engine/Suggestions.h"

#include <algorithm>

namespace checker {

namespace {

// A byte with ASCII letters folded to lower case.
char Folded(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

} // namespace

int SuggestionDistance(const std::string& a, const std::string& b)
{
    const int nOver = kMaxSuggestionEdits + 1;
    const std::size_t nA = a.size();
    const std::size_t nB = b.size();
    if ((nA > nB ? nA - nB : nB - nA) > static_cast<std::size_t>(kMaxSuggestionEdits))
        return nOver;
    // Optimal string alignment, rows kept three at a time; cells beyond the
    // limit are held at nOver, so the work is the two lengths' product at most
    // (the names compared are short: keys and effect names).
    std::vector<int> vecBefore(nB + 1), vecPrev(nB + 1), vecRow(nB + 1);
    for (std::size_t j = 0; j <= nB; ++j)
        vecPrev[j] = static_cast<int>(std::min<std::size_t>(j, nOver));
    for (std::size_t i = 1; i <= nA; ++i) {
        vecRow[0] = static_cast<int>(std::min<std::size_t>(i, nOver));
        int nBest = vecRow[0];
        for (std::size_t j = 1; j <= nB; ++j) {
            const bool bSame = Folded(a[i - 1]) == Folded(b[j - 1]);
            int n = std::min({vecPrev[j] + 1, vecRow[j - 1] + 1, vecPrev[j - 1] + (bSame ? 0 : 1)});
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
                Folded(a[i - 2]) == Folded(b[j - 1]))
                n = std::min(n, vecBefore[j - 2] + 1);
            vecRow[j] = std::min(n, nOver);
            nBest = std::min(nBest, vecRow[j]);
        }
        if (nBest >= nOver)
            return nOver;
        std::swap(vecBefore, vecPrev);
        std::swap(vecPrev, vecRow);
    }
    return vecPrev[nB];
}

std::string OnlyNearName(const std::string& strWritten, const std::vector<std::string>& vecCandidates)
{
    const std::string* pFound = nullptr;
    int nBest = kMaxSuggestionEdits + 1;
    bool bTie = false;
    for (const std::string& strCandidate : vecCandidates) {
        if (strCandidate == strWritten)
            continue;
        const int nDistance = SuggestionDistance(strWritten, strCandidate);
        if (nDistance < nBest) {
            nBest = nDistance;
            pFound = &strCandidate;
            bTie = false;
        } else if (nDistance == nBest && pFound != nullptr && *pFound != strCandidate) {
            bTie = true;
        }
    }
    return pFound != nullptr && !bTie ? *pFound : "";
}

} // namespace checker
