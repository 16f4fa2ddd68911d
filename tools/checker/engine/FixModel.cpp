/*
 * Applies the mechanical fixes that the checks attach to findings and shows the result as a diff.
 * FixFolder reads and checks a folder, then in rounds picks edits with RoundEdits, applies them
 * with ApplyEdits and checks the new bytes, so that the offsets of the next round fit the text. It
 * works in memory and keeps the original beside the fixed inputs. ChangedFiles compares the two,
 * and UnifiedDiff renders two texts as hunks of changed lines.
 */
#include "tools/checker/engine/FixModel.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "tools/checker/engine/Checks.h"

namespace checker {

namespace {

// Whether [nBegin, nEnd) overlaps an edit taken already (taken: begin -> end).
// Two insertions at one offset overlap too, so that their order is never a guess.
bool OverlapsTaken(const std::map<std::size_t, std::size_t>& mapTaken, std::size_t nBegin,
                   std::size_t nEnd)
{
    // The taken ranges do not overlap each other, so the two neighbours of nBegin decide. With
    // [10, 14) taken, [8, 10) and [14, 16) fit and [8, 11) does not.
    auto it = mapTaken.upper_bound(nBegin);
    if (it != mapTaken.end() && it->first < std::max(nEnd, nBegin + 1))
        return true;
    if (it == mapTaken.begin())
        return false;
    --it;
    // An equal start counts as an overlap even for an insertion. This keeps the map's keys unique,
    // so no range is lost when it is stored.
    return it->first == nBegin || it->second > nBegin;
}

// A text split after each LF; the last line may lack it.
std::vector<std::string> LfLines(const std::string& str)
{
    // Each line keeps its LF, and a CR before it, so joined together the lines give the text back
    // and a changed line end shows as a changed line. An empty text has no lines.
    std::vector<std::string> vecLines;
    std::size_t nStart = 0;
    while (nStart < str.size()) {
        std::size_t nEnd = str.find('\n', nStart);
        nEnd = nEnd == std::string::npos ? str.size() : nEnd + 1;
        vecLines.push_back(str.substr(nStart, nEnd - nStart));
        nStart = nEnd;
    }
    return vecLines;
}

// "start,count" of a hunk's side (start is the line before when count is 0).
std::string HunkRange(std::size_t nStart, std::size_t nCount)
{
    // nStart counts from 0 and the diff from 1: start 4 with count 3 gives "5,3", with count 1
    // just "5", and start 0 with count 0 gives "0,0".
    const std::size_t nShown = nCount == 0 ? nStart : nStart + 1;
    return nCount == 1 ? std::to_string(nShown) : std::to_string(nShown) + "," + std::to_string(nCount);
}

// Appends a line with its mark, and patch's note when it has no line end.
void AppendDiffLine(std::string& strOut, char chMark, const std::string& strLine)
{
    strOut += chMark;
    strOut += strLine;
    if (strLine.empty() || strLine.back() != '\n')
        strOut += "\n\\ No newline at end of file\n";
}

// One changed stretch: old lines [nOld, nOld + nOldCount) became new lines
// [nNew, nNew + nNewCount).
struct Change {
    std::size_t nOld, nOldCount, nNew, nNewCount;
};

// The changes between two line lists: line by line when they have as many
// lines (what the fixes make: they keep the line count), else one change
// between the common start and the common end. Both take linear time.
std::vector<Change> Changes(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<Change> vec;
    if (a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i])
                continue;
            if (!vec.empty() && vec.back().nOld + vec.back().nOldCount == i) {
                ++vec.back().nOldCount;
                ++vec.back().nNewCount;
            } else {
                vec.push_back(Change{i, 1, i, 1});
            }
        }
        return vec;
    }
    std::size_t nHead = 0;
    while (nHead < a.size() && nHead < b.size() && a[nHead] == b[nHead])
        ++nHead;
    std::size_t nTail = 0;
    // The tail may not reach into the head, or repeated lines would be counted twice. From two
    // equal lines to three, the head takes 2 and the tail 0, which leaves one line added at 2.
    while (nTail < a.size() - nHead && nTail < b.size() - nHead &&
           a[a.size() - 1 - nTail] == b[b.size() - 1 - nTail])
        ++nTail;
    vec.push_back(Change{nHead, a.size() - nHead - nTail, nHead, b.size() - nHead - nTail});
    return vec;
}

} // namespace

// A fix without edits is never applied, so it neither counts as a fix nor keeps the rounds going.
bool IsApplied(const Fix& fix, bool bUnsafe)
{
    return !fix.vecEdits.empty() && (fix.bSafe || bUnsafe);
}

// Collects the edits of one round for one file, sorted by offset, and sets nFixes to the number of
// fixes they come from. The report must have been made from the bytes that nSize measures. Earlier
// findings go first, and a fix that overlaps one already taken is passed over; if the next check
// still reports it, a later round can take it.
std::vector<Edit> RoundEdits(const FolderReport& report, const std::string& strFile, std::size_t nSize,
                             bool bUnsafe, std::size_t& nFixes)
{
    nFixes = 0;
    std::map<std::size_t, std::size_t> mapTaken;
    std::vector<Edit> vecEdits;
    for (const Finding& finding : report.vecFindings) {
        if (finding.strFile != strFile)
            continue;
        for (const Fix& fix : finding.vecFixes) {
            if (!IsApplied(fix, bUnsafe))
                continue;
            // A fix whose own edits overlap, or that reaches past the file, is left out.
            bool bFits = true;
            std::map<std::size_t, std::size_t> mapOwn;
            // A fix is taken whole or not at all: its ranges stay in mapOwn until the last edit
            // has passed, so a rejected fix blocks nothing. The finding's next fix is then tried.
            for (const Edit& edit : fix.vecEdits) {
                bFits = bFits && edit.nBegin <= edit.nEnd && edit.nEnd <= nSize &&
                        !OverlapsTaken(mapTaken, edit.nBegin, edit.nEnd) &&
                        !OverlapsTaken(mapOwn, edit.nBegin, edit.nEnd);
                if (!bFits)
                    break;
                mapOwn.emplace(edit.nBegin, edit.nEnd);
            }
            if (!bFits)
                continue;
            mapTaken.insert(mapOwn.begin(), mapOwn.end());
            vecEdits.insert(vecEdits.end(), fix.vecEdits.begin(), fix.vecEdits.end());
            ++nFixes;
            break;   // one fix per finding
        }
    }
    // No two edits start at the same offset, so the order is definite without a stable sort.
    std::sort(vecEdits.begin(), vecEdits.end(),
              [](const Edit& a, const Edit& b) { return a.nBegin < b.nBegin; });
    return vecEdits;
}

// Copies the text between the edits and puts in the new bytes. Offsets refer to the old text, so
// an edit does not shift the ones after it: in "abcdef", [1, 2) to "XY" and an insertion of "-" at
// 4 give "aXYcd-ef". The edits must be sorted, apart and inside the text, as RoundEdits returns
// them, or the length nBegin - nAt would wrap around.
std::string ApplyEdits(const std::string& strBytes, const std::vector<Edit>& vecEdits)
{
    std::string strOut;
    strOut.reserve(strBytes.size());
    std::size_t nAt = 0;
    for (const Edit& edit : vecEdits) {
        strOut.append(strBytes, nAt, edit.nBegin - nAt);
        strOut += edit.strBytes;
        nAt = edit.nEnd;
    }
    strOut.append(strBytes, nAt, std::string::npos);
    return strOut;
}

// Ends when a round applies nothing, when the report carries a folder error or after kMaxFixRounds
// rounds, which also stops fixes that keep causing each other. The report returned is the one for
// the final bytes in each case.
FixedFolder FixFolder(const std::string& strFolder, const RuleSelection& selection, bool bUnsafe)
{
    FixedFolder result;
    result.original = ReadFolder(strFolder);
    result.fixed = result.original;
    result.report = CheckInputs(result.fixed, selection);
    result.vecFileFixes.assign(result.fixed.vecInputs.size(), 0);
    for (int nRound = 0; nRound < kMaxFixRounds && result.report.strError.empty(); ++nRound) {
        std::size_t nRoundFixes = 0;
        for (toolsupport::InputFile& input : result.fixed.vecInputs) {
            if (input.state != toolsupport::InputState::Read)
                continue;
            // The position in vecInputs also picks the name in kClientFiles and the counter in
            // vecFileFixes, so the three have to stay in the same order. The loop needs a
            // reference for this, as a copy would have another address.
            const std::size_t nFile = static_cast<std::size_t>(&input - result.fixed.vecInputs.data());
            std::size_t nFixes = 0;
            const std::vector<Edit> vecEdits =
                RoundEdits(result.report, kClientFiles[nFile], input.strBytes.size(), bUnsafe, nFixes);
            if (nFixes == 0)
                continue;
            input.strBytes = ApplyEdits(input.strBytes, vecEdits);
            nRoundFixes += nFixes;
            result.vecFileFixes[nFile] += nFixes;
        }
        if (nRoundFixes == 0)
            break;
        result.nFixes += nRoundFixes;
        // The edits have moved the bytes, so the old report's offsets no longer fit and must not
        // be used for another round.
        result.report = CheckInputs(result.fixed, selection);
    }
    return result;
}

// Compares bytes instead of fix counts, so a file whose fixes cancelled each other out is not
// listed.
std::vector<std::size_t> ChangedFiles(const FixedFolder& fixed)
{
    std::vector<std::size_t> vecChanged;
    for (std::size_t i = 0; i < fixed.fixed.vecInputs.size() && i < fixed.original.vecInputs.size(); ++i)
        if (fixed.fixed.vecInputs[i].strBytes != fixed.original.vecInputs[i].strBytes)
            vecChanged.push_back(i);
    return vecChanged;
}

std::string UnifiedDiff(const std::string& strOld, const std::string& strNew,
                        const std::string& strOldName, const std::string& strNewName)
{
    if (strOld == strNew)
        return "";
    const std::size_t kContext = 3;
    const std::vector<std::string> a = LfLines(strOld);
    const std::vector<std::string> b = LfLines(strNew);
    const std::vector<Change> vecChanges = Changes(a, b);
    std::string strOut = "--- " + strOldName + "\n+++ " + strNewName + "\n";
    // Changes whose contexts meet share a hunk.
    for (std::size_t i = 0; i < vecChanges.size();) {
        std::size_t j = i;
        // Two changes join when at most six unchanged lines lie between them, three of context for
        // each. After a one-line change at 10, one at 17 joins the hunk and one at 18 starts its
        // own, so hunks never repeat a line.
        while (j + 1 < vecChanges.size() &&
               vecChanges[j + 1].nOld <= vecChanges[j].nOld + vecChanges[j].nOldCount + 2 * kContext)
            ++j;
        const Change& first = vecChanges[i];
        const Change& last = vecChanges[j];
        const std::size_t nLead = std::min(kContext, first.nOld);
        const std::size_t nOldEnd = std::min(a.size(), last.nOld + last.nOldCount + kContext);
        const std::size_t nTrail = nOldEnd - (last.nOld + last.nOldCount);
        const std::size_t nOldStart = first.nOld - nLead;
        // The lines before the first change and after the last are the same on both sides, so the
        // new side uses the old side's context lengths.
        const std::size_t nNewStart = first.nNew - nLead;
        const std::size_t nNewEnd = last.nNew + last.nNewCount + nTrail;
        strOut += "@@ -" + HunkRange(nOldStart, nOldEnd - nOldStart) + " +" +
                  HunkRange(nNewStart, nNewEnd - nNewStart) + " @@\n";
        std::size_t nOldAt = nOldStart;
        // nOldAt walks the old lines once: unchanged lines up to the change, then the removed
        // ones, then the added ones from b. Skipping it past the removed lines keeps them from
        // being printed again as context.
        for (std::size_t k = i; k <= j; ++k) {
            const Change& change = vecChanges[k];
            for (; nOldAt < change.nOld; ++nOldAt)
                AppendDiffLine(strOut, ' ', a[nOldAt]);
            for (std::size_t n = 0; n < change.nOldCount; ++n)
                AppendDiffLine(strOut, '-', a[change.nOld + n]);
            for (std::size_t n = 0; n < change.nNewCount; ++n)
                AppendDiffLine(strOut, '+', b[change.nNew + n]);
            nOldAt = change.nOld + change.nOldCount;
        }
        for (; nOldAt < nOldEnd; ++nOldAt)
            AppendDiffLine(strOut, ' ', a[nOldAt]);
        i = j + 1;
    }
    return strOut;
}

} // namespace checker
