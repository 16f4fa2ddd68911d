/*
 * Turns what a check reports into Finding records and hands them over in reading order. Add
 * formats the text, splits it into its parts, looks up the rule and files the finding under a
 * cause; AddFix and AddNote supply more, and Take sorts, applies the notes and empties the sink.
 * The Place functions work out line and column in bytes and in characters, and Show and Grouped
 * prepare data texts and counts for messages. Causes, notes and file order belong to one sink and
 * last until Take.
 */
#include "tools/checker/engine/Findings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

#include "tools/common/GbkText.h"
#include "tools/common/GbkWalk.h"
#include "tools/common/TerminalText.h"

namespace checker {

namespace {

// The number of characters in the first nBytes bytes of a GBK text: a
// double-byte character counts once, every other byte once.
int CharsIn(std::string_view strGbk, std::size_t nBytes)
{
    int nChars = 0;
    for (std::size_t i = 0; i < nBytes && i < strGbk.size(); ++i, ++nChars) {
        const unsigned char ch = static_cast<unsigned char>(strGbk[i]);
        // Both bytes of a pair must lie before nBytes. When nBytes falls inside a pair, its first
        // byte counts as one character by itself, so the count never depends on bytes past the
        // limit.
        if (ch >= 0x81 && i + 1 < nBytes && i + 1 < strGbk.size() &&
            toolsupport::IsGbkPair(ch, static_cast<unsigned char>(strGbk[i + 1])))
            ++i;
    }
    return nChars;
}

// The place of byte nOffset of a line that starts with strLine.
Place PlaceInLine(int nLine, std::string_view strLine, std::size_t nOffset)
{
    // Offsets count from 0 and columns from 1. With a double-byte character and "A" before it, the
    // byte at offset 3 gets byte column 4 and character column 3.
    return Place{nLine, static_cast<int>(nOffset) + 1, CharsIn(strLine, nOffset) + 1};
}

// The three parts of a formatted finding, split at VL_THEN and VL_FIX.
void SplitParts(const std::string& strText, Finding& finding)
{
    // The text is split at the first separator of each kind, and VL_THEN has to come before
    // VL_FIX, or the length of the consequence below would wrap around. For "m", VL_THEN, "c",
    // VL_FIX, "f" the separators are at 1 and 3, so the consequence is 3 - 1 - 1 = 1 byte long.
    const std::size_t nThen = strText.find(VL_THEN[0]);
    const std::size_t nFix = strText.find(VL_FIX[0]);
    // npos is the largest std::size_t, so min picks the separator that is there. With neither it
    // stays npos and the whole text becomes the message.
    const std::size_t nMessageEnd = std::min(nThen, nFix);
    finding.strMessage = strText.substr(0, nMessageEnd);
    if (nThen != std::string::npos)
        finding.strConsequence = strText.substr(nThen + 1, nFix == std::string::npos
                                                               ? std::string::npos
                                                               : nFix - nThen - 1);
    if (nFix != std::string::npos)
        finding.strFix = strText.substr(nFix + 1);
}

} // namespace

Place PlaceAt(const SourceLine& line, const char* p)
{
    // A pointer before the line counts as its first byte; one past the end is not cut back, so p
    // has to belong to this line.
    const std::size_t nOffset = p < line.strLine.data() ? 0
                              : static_cast<std::size_t>(p - line.strLine.data());
    return PlaceInLine(line.nLine, line.strLine, nOffset);
}

Place PlaceOf(const SourceLine& line)
{
    // This works because strText points into the same bytes as strLine; a strText with storage of
    // its own would give a meaningless offset.
    return PlaceAt(line, line.strText.data());
}

Place PlaceAfter(const Place& from, const char* pFrom, const char* p)
{
    // With p at or before pFrom the place comes back unchanged. Otherwise both columns move on:
    // from byte column 5 and character column 4, one double-byte character leads to 7 and 5.
    const std::size_t nBytes = p > pFrom ? static_cast<std::size_t>(p - pFrom) : 0;
    return Place{from.nLine, from.nColumn + static_cast<int>(nBytes),
                 from.nColumnChars + CharsIn(std::string_view(pFrom, nBytes), nBytes)};
}

Place PlaceInFile(const std::string& strBytes, std::size_t nOffset)
{
    int nLine = 1;
    std::size_t nStart = 0;
    for (std::size_t i = 0; i < nOffset && i < strBytes.size(); ++i) {
        if (strBytes[i] == '\n' || (strBytes[i] == '\r' && (i + 1 >= strBytes.size() ||
                                                              strBytes[i + 1] != '\n'))) {
            ++nLine;
            nStart = i + 1;
        }
    }
    const std::string_view strLine = std::string_view(strBytes).substr(nStart);
    // An offset past the end is taken as the end of the file. nStart is never greater than that,
    // so the subtraction cannot wrap.
    return PlaceInLine(nLine, strLine, std::min(nOffset, strBytes.size()) - nStart);
}

// Finds or makes the cause and returns its index, which Since uses to get the format back. Formats
// are compared by address, not by content, so pass string literals or others that outlive the
// sink. The search runs from the newest cause, which finds a repeat of the latest one at once.
std::size_t FindingSink::CauseOf(const std::string& strFile, const char* pszFormat)
{
    // Causes are the checks' format strings per file: a few dozen at most.
    for (std::size_t i = m_vecCauses.size(); i-- > 0;)
        if (m_vecCauses[i].pszFormat == pszFormat && m_vecCauses[i].strFile == strFile)
            return i;
    m_vecCauses.push_back(Cause{strFile, pszFormat});
    return m_vecCauses.size() - 1;
}

void FindingSink::Add(const std::string& strFile, const Place& place, const char* pszCode,
                      const char* pszFormat, ...)
{
    // Formatted again at its full length when the buffer was too short, so
    // that a long quoted text is never cut (nor its consequence and fix with it).
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    va_list argsAgain;
    // The first vsnprintf uses up args, so a second pass needs a copy taken before it.
    va_copy(argsAgain, args);
    const int nLen = std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    std::string strText;
    // nLen leaves out the closing zero: 1023 bytes just fit, and 1024 need the second pass. A
    // negative nLen, a formatting error, leaves strText empty, and the finding is still added.
    if (nLen >= static_cast<int>(sizeof(szText))) {
        strText.resize(static_cast<std::size_t>(nLen));
        std::vsnprintf(strText.data(), strText.size() + 1, pszFormat, argsAgain);
    } else if (nLen > 0) {
        strText.assign(szText, static_cast<std::size_t>(nLen));
    }
    va_end(argsAgain);
    va_end(args);

    Finding finding;
    finding.pRule = FindRule(pszCode);
    finding.severity = finding.pRule != nullptr ? finding.pRule->severity : Severity::Error;
    finding.strFile = strFile;
    finding.nLine = place.nLine;
    finding.nColumn = place.nColumn;
    finding.nColumnChars = place.nColumnChars;
    SplitParts(strText, finding);
    finding.nCause = CauseOf(strFile, pszFormat);
    if (std::find(m_vecFileOrder.begin(), m_vecFileOrder.end(), strFile) == m_vecFileOrder.end())
        m_vecFileOrder.push_back(strFile);
    m_vecFindings.push_back(std::move(finding));
}

// Returns copies, each with its format, because a cause index means something just within this
// sink and until Take. Pass an earlier Count() to get what was added after it; AddMade then works
// out a new index.
std::vector<MadeFinding> FindingSink::Since(std::size_t nFrom) const
{
    std::vector<MadeFinding> vecMade;
    for (std::size_t i = nFrom; i < m_vecFindings.size(); ++i)
        vecMade.push_back(MadeFinding{m_vecFindings[i], m_vecCauses[m_vecFindings[i].nCause].pszFormat});
    return vecMade;
}

void FindingSink::AddMade(MadeFinding made)
{
    made.finding.nCause = CauseOf(made.finding.strFile, made.pszFormat);
    if (std::find(m_vecFileOrder.begin(), m_vecFileOrder.end(), made.finding.strFile) == m_vecFileOrder.end())
        m_vecFileOrder.push_back(made.finding.strFile);
    m_vecFindings.push_back(std::move(made.finding));
}

// Has to follow its Add directly, since another Add in between would take the fix.
void FindingSink::AddFix(Fix fix)
{
    if (!m_vecFindings.empty())
        m_vecFindings.back().vecFixes.push_back(std::move(fix));
}

// The note waits until Take, so it may come before or after the findings of its line.
void FindingSink::AddNote(const std::string& strFile, int nLine, const std::string& strNote)
{
    m_vecNotes.push_back(Note{strFile, nLine, strNote});
}

std::vector<Finding> FindingSink::Take()
{
    // The rank of each file in the order it was first named.
    auto rank = [this](const std::string& strFile) {
        return static_cast<std::size_t>(
            std::find(m_vecFileOrder.begin(), m_vecFileOrder.end(), strFile) -
            m_vecFileOrder.begin());
    };
    std::vector<std::pair<std::size_t, std::size_t>> vecOrder;   // (file rank, index)
    vecOrder.reserve(m_vecFindings.size());
    for (std::size_t i = 0; i < m_vecFindings.size(); ++i)
        vecOrder.emplace_back(rank(m_vecFindings[i].strFile), i);
    std::stable_sort(vecOrder.begin(), vecOrder.end(), [this](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        const Finding& fa = m_vecFindings[a.second];
        const Finding& fb = m_vecFindings[b.second];
        return fa.nLine != fb.nLine ? fa.nLine < fb.nLine : fa.nColumn < fb.nColumn;
    });
    // Notes by (file rank, line); the first note of a line counts.
    std::map<std::pair<std::size_t, int>, const std::string*> mapNotes;
    // emplace leaves an existing key alone, which makes the first note win. The map points into
    // m_vecNotes, so that vector must not be cleared before the loop below is done.
    for (const Note& note : m_vecNotes)
        mapNotes.emplace(std::make_pair(rank(note.strFile), note.nLine), &note.strNote);
    std::vector<Finding> vecOut;
    vecOut.reserve(m_vecFindings.size());
    for (const auto& [nRank, nIndex] : vecOrder) {
        Finding& finding = m_vecFindings[nIndex];
        auto it = mapNotes.find(std::make_pair(nRank, finding.nLine));
        if (it != mapNotes.end())
            finding.strMessage += *it->second;
        vecOut.push_back(std::move(finding));
    }
    m_vecFindings.clear();
    m_vecCauses.clear();
    m_vecNotes.clear();
    m_vecFileOrder.clear();
    return vecOut;
}

std::string Grouped(std::size_t nCount)
{
    std::string strDigits = std::to_string(nCount);
    std::string strOut;
    for (size_t i = 0; i < strDigits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: "12345" gets one at i =
        // 2, and i > 0 keeps "123" from starting with one.
        if (i > 0 && (strDigits.size() - i) % 3 == 0)
            strOut += ',';
        strOut += strDigits[i];
    }
    return strOut;
}

std::string Show(std::string_view strGbk)
{
    // A long text is quoted in part (its first kMaxShownChars characters), so
    // that a message stays a line whatever the data.
    size_t nCut = 0;
    // Steps by whole characters so that the cut never splits a pair. A text of exactly
    // kMaxShownChars characters reaches its end here and is quoted whole.
    for (int nChars = 0; nCut < strGbk.size() && nChars < kMaxShownChars; ++nChars) {
        const unsigned char ch = static_cast<unsigned char>(strGbk[nCut]);
        const bool bPair = ch >= 0x80 && nCut + 1 < strGbk.size() &&
                           toolsupport::IsGbkPair(ch, static_cast<unsigned char>(strGbk[nCut + 1]));
        nCut += bPair ? 2 : 1;
    }
    // The rules every tool prints data texts by.
    if (nCut >= strGbk.size())
        return toolsupport::QuotedGbk(strGbk);
    std::string strOut = toolsupport::QuotedGbk(strGbk.substr(0, nCut));
    strOut.pop_back();   // the closing quote goes after the ellipsis
    return strOut + "\xE2\x80\xA6\" (" + Grouped(strGbk.size()) + " bytes)";
}

} // namespace checker
