#include "tools/checker/Findings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "tools/common/GbkText.h"

namespace checker {

void FindingList::Add(const std::string& strFile, int nLine, const char* pszFormat, ...)
{
    char szText[2048];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    m_vecItems.push_back(Finding{strFile, nLine, szText});
}

void FindingList::AddNote(const std::string& strFile, int nLine, const std::string& strNote)
{
    for (Finding& f : m_vecItems)
        if (f.strFile == strFile && f.nLine == nLine)
            f.strText += strNote;
}

std::string FindingList::Format() const
{
    // Files keep the order in which they were checked; lines rise within each.
    std::vector<std::string> vecFiles;
    for (const Finding& f : m_vecItems)
        if (std::find(vecFiles.begin(), vecFiles.end(), f.strFile) == vecFiles.end())
            vecFiles.push_back(f.strFile);
    auto fileIndex = [&vecFiles](const Finding& f) {
        return std::find(vecFiles.begin(), vecFiles.end(), f.strFile) - vecFiles.begin();
    };
    std::vector<Finding> vecSorted = m_vecItems;
    std::stable_sort(vecSorted.begin(), vecSorted.end(),
                     [&fileIndex](const Finding& a, const Finding& b) {
                         const auto nA = fileIndex(a);
                         const auto nB = fileIndex(b);
                         return nA != nB ? nA < nB : a.nLine < b.nLine;
                     });
    std::string strOut;
    for (const Finding& f : vecSorted) {
        strOut += f.strFile;
        if (f.nLine > 0) {
            strOut += ':';
            strOut += std::to_string(f.nLine);
        }
        strOut += ": ";
        strOut += f.strText;
        strOut += '\n';
    }
    return strOut;
}

std::string Show(const std::string& strGbk)
{
    std::string strOut = "\"";
    for (char ch : toolsupport::GbkToUtf8(strGbk)) {
        if (ch == '\t')
            strOut += "\\t";
        else
            strOut += ch;
    }
    return strOut + "\"";
}

} // namespace checker
