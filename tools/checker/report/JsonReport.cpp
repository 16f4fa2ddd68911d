/*
 * Builds the JSON form of the checker's report by appending to one string, from the outside in:
 * the document, its folders, each folder's files, summary and findings, and each finding's fixes
 * with their edits. The nested writers share that string, so text lands in the order of the calls,
 * and an inner object has to be closed before its parent gets another key. The indent passed down
 * only sets the layout.
 */
#include "tools/checker/report/JsonReport.h"

#include <vellogic/Version.h>

#include "tools/checker/engine/JsonText.h"
#include "tools/checker/report/TextReport.h"
#include "tools/common/GbkText.h"

namespace checker {

namespace {

// The bytes as hexadecimal digits, two a byte.
std::string HexBytes(const std::string& strBytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string str;
    for (char ch : strBytes) {
        // The cast matters where char is signed: a byte such as 0xB0 would otherwise be negative
        // and index before the table. As unsigned it gives 11 and 0, so "b0".
        str += kDigits[static_cast<unsigned char>(ch) >> 4];
        str += kDigits[static_cast<unsigned char>(ch) & 15];
    }
    return str;
}

// Appends a finding's fixes: safe or not, the title, and each edit's byte
// range of the file with its new bytes (as text, and exactly as hex).
void AppendFixes(std::string& strOut, int nIndent, const Finding& f)
{
    AppendJsonArray(strOut, nIndent, f.vecFixes.size(), [&](std::size_t i) {
        const Fix& fix = f.vecFixes[i];
        JsonObject o(strOut, nIndent + 2);
        o.Bool("safe", fix.bSafe).Str("title", fix.strTitle);
        AppendJsonArray(o.Key("edits"), nIndent + 4, fix.vecEdits.size(), [&](std::size_t e) {
            const Edit& edit = fix.vecEdits[e];
            JsonObject j(strOut, nIndent + 6);
            // The end is exclusive: begin 10 and end 14 replace four bytes, and equal values
            // insert without removing any. The offsets count bytes of the file itself, not of the
            // UTF-8 text given here.
            j.Num("begin", static_cast<long long>(edit.nBegin))
                .Num("end", static_cast<long long>(edit.nEnd))
                .Str("text", toolsupport::GbkToUtf8(edit.strBytes))
                .Str("hex", HexBytes(edit.strBytes));
            j.Close();
        });
        o.Close();
    });
}

// Appends one finding as a JSON object at the indent nIndent.
void AppendFinding(std::string& strOut, int nIndent, const FolderReport& report, const Finding& f)
{
    JsonObject j(strOut, nIndent);
    // A finding may have no rule; its code and name are then empty strings, so both keys are
    // present either way. The severity is the finding's own, not the rule's.
    j.Str("rule", f.pRule != nullptr ? f.pRule->pszCode : "")
        .Str("name", f.pRule != nullptr ? f.pRule->pszName : "")
        .Str("severity", SeverityWord(f.severity))
        .Str("file", f.strFile)
        .Name("path", ShownPath(report, f.strFile))
        .Num("line", f.nLine)
        .Num("column", f.nColumn)
        .Num("column_chars", f.nColumnChars)
        .Str("message", f.strMessage)
        .Str("consequence", f.strConsequence);
    // Unlike the keys above, "fix" and "fixes" are left out when empty, so a reader has to allow
    // for their absence.
    if (!f.strFix.empty())
        j.Str("fix", f.strFix);
    j.Str("text", FullText(f)).Num("cause", static_cast<long long>(f.nCause));
    if (!f.vecFixes.empty())
        AppendFixes(j.Key("fixes"), nIndent + 4, f);
    j.Close();
}

// Appends one folder's report as a JSON object at the indent nIndent.
void AppendFolder(std::string& strOut, int nIndent, const FolderReport& report)
{
    JsonObject j(strOut, nIndent);
    j.Name("folder", report.strFolder).Num("exit", report.nExit);
    if (!report.strError.empty())
        j.Str("error", report.strError);
    AppendJsonArray(j.Key("files"), nIndent + 2, report.vecFiles.size(), [&](std::size_t i) {
        const SourceFile& file = report.vecFiles[i];
        JsonObject o(strOut, nIndent + 4);
        o.Str("file", file.strFile).Name("path", ShownPath(report, file.strFile)).Bool("read", file.bRead);
        o.Close();
    });
    const std::size_t nErrors = ErrorCount(report);
    const std::size_t nFindings = report.vecFindings.size();
    JsonObject summary(j.Key("summary"), nIndent + 2);
    summary.Num("findings", static_cast<long long>(nFindings))
        .Num("errors", static_cast<long long>(nErrors))
        .Num("warnings", static_cast<long long>(nFindings - nErrors))
        .Num("suppressed", static_cast<long long>(report.nSuppressed));
    summary.Close();
    AppendJsonArray(j.Key("findings"), nIndent + 2, nFindings, [&](std::size_t i) {
        AppendFinding(strOut, nIndent + 4, report, report.vecFindings[i]);
    });
    j.Close();
}

} // namespace

std::string RenderJson(const std::vector<FolderReport>& vecReports, int nExit)
{
    std::string strOut;
    JsonObject doc(strOut, 2);
    doc.Num("schema_version", kJsonSchemaVersion);
    JsonObject tool(doc.Key("tool"), 4);
    tool.Str("name", "vel_checker").Str("version", VELLOGIC_VERSION_STRING);
    tool.Close();
    // This is the caller's exit code for the whole run; each folder carries its own "exit" as
    // well.
    doc.Num("exit", nExit);
    AppendJsonArray(doc.Key("folders"), 4, vecReports.size(),
                    [&](std::size_t i) { AppendFolder(strOut, 6, vecReports[i]); });
    doc.Close();
    strOut += '\n';
    return strOut;
}

} // namespace checker
