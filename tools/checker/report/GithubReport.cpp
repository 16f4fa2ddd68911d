/*
 * Turns folder reports into workflow command lines: one for each finding, or a single error line
 * for a folder that could not be checked. RenderGithub makes one FolderContext per folder and
 * passes AppendCommand the context of each finding, which supplies the end column. Paths, rule
 * codes and messages go through Escaped, since a raw line break would end a command early.
 */
#include "tools/checker/report/GithubReport.h"

#include <cstdio>

#include "tools/checker/engine/FindingContext.h"
#include "tools/checker/report/TextReport.h"

namespace checker {

namespace {

// A byte as %XX, the runner's escape.
std::string Percent(unsigned char ch)
{
    // Room for "%", two digits and the closing zero: a colon, 0x3A, becomes "%3A".
    char sz[4];
    std::snprintf(sz, sizeof(sz), "%%%02X", ch);
    return sz;
}

// A text with the runner's escapes (%, CR and LF; in a property also ":" and
// ","), and every other control byte as \xHH, so that nothing raw reaches a log.
std::string Escaped(const std::string& str, bool bProperty)
{
    std::string strOut;
    for (char ch : str) {
        // Made unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative, which
        // would pass the test for control bytes below.
        const unsigned char c = static_cast<unsigned char>(ch);
        // "%" itself is escaped, or a literal "%0A" in a message would turn into a line break.
        if (c == '%' || c == '\r' || c == '\n' || (bProperty && (c == ':' || c == ','))) {
            strOut += Percent(c);
        } else if (c < 0x20 || c == 0x7F) {
            char sz[8];
            std::snprintf(sz, sizeof(sz), "\\x%02X", c);
            strOut += sz;
        } else {
            strOut += static_cast<char>(c);
        }
    }
    return strOut;
}

// Appends one finding as a workflow command.
void AppendCommand(std::string& strOut, const FolderReport& report, const Finding& f,
                   const LineContext& context)
{
    const int nLine = f.nLine > 0 ? f.nLine : 1;
    const int nColumn = f.nColumnChars > 0 ? f.nColumnChars : 1;
    const int nEnd = f.nLine > 0 && f.nColumnChars > 0 ? context.nEndColumnChars : nColumn;
    strOut += f.severity == Severity::Error ? "::error " : "::warning ";
    strOut += "file=" + GithubProperty(ShownPath(report, f.strFile));
    strOut += ",line=" + std::to_string(nLine) + ",col=" + std::to_string(nColumn);
    strOut += ",endLine=" + std::to_string(nLine) + ",endColumn=" + std::to_string(nEnd);
    if (f.pRule != nullptr)
        strOut += ",title=" + GithubProperty(f.pRule->pszCode);
    strOut += "::" + GithubData(FullText(f)) + "\n";
}

} // namespace

std::string GithubData(const std::string& str)
{
    return Escaped(str, false);
}

std::string GithubProperty(const std::string& str)
{
    return Escaped(str, true);
}

std::string RenderGithub(const std::vector<FolderReport>& vecReports)
{
    std::string strOut;
    for (const FolderReport& report : vecReports) {
        if (!report.strError.empty()) {
            strOut += "::error title=vel_checker::" + GithubData(report.strFolder + ": " + report.strError) + "\n";
            continue;
        }
        const FolderContext context(report);
        for (const Finding& f : report.vecFindings)
            AppendCommand(strOut, report, f, context.Of(f));
    }
    return strOut;
}

} // namespace checker
