#include "tools/checker/report/SarifReport.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <vellogic/Version.h>

#include "tools/checker/engine/JsonText.h"
#include "tools/checker/report/TextReport.h"

namespace checker {

namespace {

const char kDocsUri[]       = VEL_CHECKS_DOC_URI;
// Where the installed copies lie, from the program's folder: cmake --install's
// and the Debian package's.
const char* const kDocsInstalled[] = {VEL_CHECKS_DOC_INSTALLED, VEL_CHECKS_DOC_PACKAGED};
const char kDocsSource[]    = VEL_CHECKS_DOC_SOURCE;

// Whether a byte stands for itself in a URI path.
bool IsUriPathByte(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/' || ch == ':';
}

// A sentence ended by a period, as SARIF messages are.
std::string Sentence(const std::string& str)
{
    if (!str.empty() && str.back() == '.')
        return str;
    return str + ".";
}

// The anchor of a rule's section in docs/checks.md ("vl101-file-unreadable").
std::string Anchor(const Rule& rule)
{
    std::string str = std::string(rule.pszCode) + "-" + rule.pszName;
    for (char& ch : str)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return str;
}

// Appends {"text": ...} at the indent nIndent.
void AppendMessage(std::string& strOut, int nIndent, const std::string& strText)
{
    JsonObject message(strOut, nIndent);
    message.Str("text", strText);
    message.Close();
}

// Appends the rules as SARIF reportingDescriptors, in code order.
void AppendRules(std::string& strOut, int nIndent, const std::string& strDocsUri)
{
    const std::vector<Rule>& rules = Rules();
    AppendJsonArray(strOut, nIndent, rules.size(), [&](std::size_t i) {
        const Rule& rule = rules[i];
        JsonObject j(strOut, nIndent + 2);
        j.Str("id", rule.pszCode).Str("name", rule.pszName);
        AppendMessage(j.Key("shortDescription"), nIndent + 4, rule.pszSummary);
        AppendMessage(j.Key("fullDescription"), nIndent + 4, rule.pszHelp);
        AppendMessage(j.Key("help"), nIndent + 4, rule.pszHelp);
        j.Str("helpUri", strDocsUri + "#" + Anchor(rule));
        JsonObject config(j.Key("defaultConfiguration"), nIndent + 4);
        config.Str("level", SeverityWord(rule.severity));
        config.Close();
        j.Close();
    });
}

// The index of a rule in Rules().
long long RuleIndex(const Rule* pRule)
{
    return static_cast<long long>(pRule - Rules().data());
}

// The size of a file of the folder as read; 0 when it was not read.
std::size_t ReadSize(const FolderReport& report, const std::string& strFile)
{
    const int nFile = FileIndex(report, strFile);
    return nFile < 0 ? 0 : report.vecFiles[static_cast<std::size_t>(nFile)].strBytes.size();
}

// Appends the region of a finding: its line and column, or the whole file as bytes.
void AppendRegion(std::string& strOut, int nIndent, const FolderReport& report, const Finding& f)
{
    JsonObject region(strOut, nIndent);
    if (f.nLine == 0) {
        region.Num("byteOffset", 0).Num("byteLength", static_cast<long long>(ReadSize(report, f.strFile)));
    } else {
        region.Num("startLine", f.nLine);
        if (f.nColumnChars > 0)
            region.Num("startColumn", f.nColumnChars);
    }
    region.Close();
}

// Appends one finding as a SARIF result at the indent nIndent.
void AppendResult(std::string& strOut, int nIndent, const FolderReport& report, const Finding& f)
{
    JsonObject result(strOut, nIndent);
    result.Str("ruleId", f.pRule->pszCode)
        .Num("ruleIndex", RuleIndex(f.pRule))
        .Str("level", SeverityWord(f.severity));
    AppendMessage(result.Key("message"), nIndent + 2, Sentence(FullText(f)));
    AppendJsonArray(result.Key("locations"), nIndent + 2, 1, [&](std::size_t) {
        JsonObject location(strOut, nIndent + 4);
        JsonObject physical(location.Key("physicalLocation"), nIndent + 6);
        JsonObject artifact(physical.Key("artifactLocation"), nIndent + 8);
        artifact.Str("uri", f.strFile).Str("uriBaseId", "CLIENT");
        artifact.Close();
        AppendRegion(physical.Key("region"), nIndent + 8, report, f);
        physical.Close();
        location.Close();
    });
    result.Close();
}

// Appends one folder as a SARIF run at the indent nIndent.
void AppendRun(std::string& strOut, int nIndent, const FolderReport& report,
               const std::string& strRules, const std::string& strDocsUri)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(report.strFolder, ec);
    JsonObject run(strOut, nIndent);
    JsonObject tool(run.Key("tool"), nIndent + 2);
    JsonObject driver(tool.Key("driver"), nIndent + 4);
    driver.Str("name", "vel_checker")
        .Str("version", VELLOGIC_VERSION_STRING)
        .Str("semanticVersion", VELLOGIC_VERSION_STRING)
        .Str("informationUri", strDocsUri)
        .Raw("rules", strRules);
    driver.Close();
    tool.Close();
    JsonObject bases(run.Key("originalUriBaseIds"), nIndent + 2);
    JsonObject client(bases.Key("CLIENT"), nIndent + 4);
    client.Str("uri", FileUri(folder.generic_string(), true));
    client.Close();
    bases.Close();
    run.Str("columnKind", "unicodeCodePoints");
    AppendJsonArray(run.Key("invocations"), nIndent + 4, 1, [&](std::size_t) {
        JsonObject invocation(strOut, nIndent + 6);
        invocation.Bool("executionSuccessful", report.strError.empty()).Num("exitCode", report.nExit);
        if (!report.strError.empty()) {
            AppendJsonArray(invocation.Key("toolExecutionNotifications"), nIndent + 8, 1,
                            [&](std::size_t) {
                JsonObject note(strOut, nIndent + 10);
                note.Str("level", "error");
                AppendMessage(note.Key("message"), nIndent + 12,
                              Sentence(report.strFolder + ": " + report.strError));
                note.Close();
            });
        }
        invocation.Close();
    });
    AppendJsonArray(run.Key("results"), nIndent + 4, report.vecFindings.size(), [&](std::size_t i) {
        AppendResult(strOut, nIndent + 6, report, report.vecFindings[i]);
    });
    run.Close();
}

} // namespace

std::string FileUri(const std::string& strAbsolute, bool bFolder)
{
    std::string str = "file://";
    if (strAbsolute.empty() || strAbsolute[0] != '/')
        str += '/';   // a drive letter: file:///C:/...
    for (char ch : strAbsolute) {
#ifdef _WIN32
        // A separator there; a byte of a name on other systems.
        if (ch == '\\')
            ch = '/';
#endif
        const unsigned char c = static_cast<unsigned char>(ch);
        if (IsUriPathByte(c)) {
            str += static_cast<char>(c);
        } else {
            char sz[4];
            std::snprintf(sz, sizeof(sz), "%%%02X", c);
            str += sz;
        }
    }
    if (bFolder && str.back() != '/')
        str += '/';
    return str;
}

std::string RuleAnchor(const Rule& rule)
{
    return Anchor(rule);
}

std::string ChecksDocsUri(const std::filesystem::path& programFolder)
{
    if (kDocsUri[0] != '\0')
        return kDocsUri;
    std::error_code ec;
    for (const char* pszInstalled : kDocsInstalled) {
        const std::filesystem::path installed = programFolder / pszInstalled;
        if (!programFolder.empty() && std::filesystem::is_regular_file(installed, ec))
            return FileUri(installed.lexically_normal().string(), false);
    }
    return FileUri(kDocsSource, false);
}

std::string RenderSarif(const std::vector<FolderReport>& vecReports)
{
    return RenderSarif(vecReports, ChecksDocsUri({}));
}

std::string RenderSarif(const std::vector<FolderReport>& vecReports, const std::string& strDocsUri)
{
    std::string strRules;
    AppendRules(strRules, 12, strDocsUri);
    std::string strOut;
    JsonObject log(strOut, 2);
    log.Str("$schema", "https://json.schemastore.org/sarif-2.1.0.json").Str("version", "2.1.0");
    AppendJsonArray(log.Key("runs"), 4, vecReports.size(),
                    [&](std::size_t i) { AppendRun(strOut, 6, vecReports[i], strRules, strDocsUri); });
    log.Close();
    strOut += '\n';
    return strOut;
}

} // namespace checker
