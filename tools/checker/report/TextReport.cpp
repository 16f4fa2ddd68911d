#include "tools/checker/report/TextReport.h"

#include <algorithm>

#include "tools/checker/engine/Findings.h"
#include "tools/common/TerminalText.h"

namespace checker {

namespace {

// How many places of one cause are shown before the rest are folded into a count.
const std::size_t kShownPlaces = 4;

const char kBold[]   = "\x1B[1m";
const char kRed[]    = "\x1B[1;31m";
const char kYellow[] = "\x1B[1;33m";
const char kDim[]    = "\x1B[2m";
const char kReset[]  = "\x1B[0m";

// A text in a colour, or as it is when colours are off.
std::string Coloured(const std::string& strText, const char* pszColour, bool bColor)
{
    if (!bColor)
        return strText;
    std::string str = pszColour;
    str += strText;
    str += kReset;
    return str;
}

// "N word" or "N words".
std::string Counted(std::size_t nCount, const char* pszWord)
{
    return Grouped(nCount) + " " + pszWord + (nCount == 1 ? "" : "s");
}

// The places of one cause that are shown, and how many it has in all.
struct CauseShown {
    std::size_t      nCount = 0;
    std::vector<int> vecLines;   // the lines of its first kShownPlaces places
    std::vector<int> vecColumns; // and their columns
};

// "; the same at lines 3, 4, 5 and 39,996 more lines like this"; places on
// the first one's line are columns: "; the same at columns 9, 15, 21 and ...".
std::string FoldNote(const CauseShown& cause)
{
    const std::vector<int>& lines = cause.vecLines;
    const std::vector<int>& columns = cause.vecColumns;
    bool bOneLine = true;
    for (std::size_t i = 1; i < lines.size(); ++i)
        bOneLine = bOneLine && lines[i] == lines[0];
    const char* pszPlace = bOneLine ? "column" : "line";
    std::string str = "; the same at ";
    str += pszPlace;
    str += lines.size() > 2 ? "s " : " ";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        str += i == 1 ? "" : ", ";
        // A line shown twice says its column too.
        const bool bRepeated = std::count(lines.begin(), lines.end(), lines[i]) > 1;
        if (bOneLine)
            str += std::to_string(columns[i]);
        else if (bRepeated)
            str += std::to_string(lines[i]) + ":" + std::to_string(columns[i]);
        else
            str += std::to_string(lines[i]);
    }
    const std::size_t nMore = cause.nCount - lines.size();
    return str + " and " + Counted(nMore, bOneLine ? "more place" : "more line") + " like this";
}

// The findings of one folder as lines.
void RenderFolder(const FolderReport& report, const TextOptions& options, std::string& strOut)
{
    std::vector<CauseShown> vecCauses;
    for (const Finding& f : report.vecFindings) {
        if (options.bQuiet && f.severity != Severity::Error)
            continue;
        if (f.nCause >= vecCauses.size())
            vecCauses.resize(f.nCause + 1);
        CauseShown& cause = vecCauses[f.nCause];
        ++cause.nCount;
        if (cause.vecLines.size() < kShownPlaces) {
            cause.vecLines.push_back(f.nLine);
            cause.vecColumns.push_back(f.nColumn);
        }
    }
    std::vector<bool> vecDone(vecCauses.size(), false);
    for (const Finding& f : report.vecFindings) {
        if (options.bQuiet && f.severity != Severity::Error)
            continue;
        const CauseShown& cause = vecCauses[f.nCause];
        const bool bFolded = !options.bAllPlaces && cause.nCount > kShownPlaces;
        if (bFolded && vecDone[f.nCause])
            continue;
        vecDone[f.nCause] = true;
        // A finding about a whole file is placed at its start, so that
        // file:line:column matchers keep it.
        std::string strPlace = toolsupport::ShownName(ShownPath(report, f.strFile));
        strPlace += ':' + std::to_string(f.nLine > 0 ? f.nLine : 1);
        strPlace += ':' + std::to_string(f.nColumn > 0 ? f.nColumn : 1);
        strOut += Coloured(strPlace, kBold, options.bColor);
        strOut += ": ";
        strOut += Coloured(SeverityWord(f.severity),
                           f.severity == Severity::Error ? kRed : kYellow, options.bColor);
        strOut += ": ";
        strOut += FullText(f);
        if (bFolded)
            strOut += FoldNote(cause);
        if (f.pRule != nullptr) {
            std::string strCode = "[";
            strCode += f.pRule->pszCode;
            strCode += ']';
            strOut += ' ';
            strOut += Coloured(strCode, kDim, options.bColor);
        }
        strOut += '\n';
    }
}

} // namespace

std::string FullText(const Finding& finding)
{
    std::string str = finding.strMessage;
    if (!finding.strConsequence.empty())
        str += "; " + finding.strConsequence;
    if (finding.strFix.empty())
        return str;
    // The fix is a sentence of its own.
    std::string strFix = finding.strFix;
    if (strFix[0] >= 'a' && strFix[0] <= 'z')
        strFix[0] = static_cast<char>(strFix[0] - 'a' + 'A');
    const char chLast = strFix.back();
    if (chLast != '.' && chLast != '?' && chLast != '!')
        strFix += '.';
    return str + ". " + strFix;
}

std::string SummaryLine(const FolderReport& report)
{
    const std::size_t nErrors = ErrorCount(report);
    const std::size_t nWarnings = report.vecFindings.size() - nErrors;
    const std::string strSuppressed =
        report.nSuppressed == 0 ? "" : Grouped(report.nSuppressed) + " suppressed";
    if (report.vecFindings.empty())
        return toolsupport::ShownName(report.strFolder) + ": no findings in the four data files" +
               (strSuppressed.empty() ? "" : " (" + strSuppressed + ")");
    return Counted(report.vecFindings.size(), "finding") + " in " +
           toolsupport::ShownName(report.strFolder) + ": " +
           Counted(nErrors, "error") + ", " + Counted(nWarnings, "warning") +
           (strSuppressed.empty() ? "" : ", " + strSuppressed);
}

std::string RenderText(const std::vector<FolderReport>& vecReports, const TextOptions& options)
{
    std::string strOut;
    for (const FolderReport& report : vecReports) {
        if (!report.strError.empty())
            continue;   // said on the error stream
        RenderFolder(report, options, strOut);
        strOut += SummaryLine(report);
        strOut += '\n';
    }
    return strOut;
}

} // namespace checker
