#include "tools/checker/report/SarifReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <filesystem>
#include <system_error>

#include <vellogic/Version.h>

#include "tools/checker/engine/FindingContext.h"
#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/JsonText.h"
#include "tools/checker/report/TextReport.h"
#include "tools/common/GbkText.h"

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

// A sentence ended by a period (or a question mark), as SARIF messages are.
std::string Sentence(const std::string& str)
{
    if (!str.empty() && (str.back() == '.' || str.back() == '?'))
        return str;
    return str + ".";
}

// A path's bytes percent-encoded for a URI (separators kept).
std::string UriPath(const std::string& strPath)
{
    std::string str;
    for (char ch : strPath) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (IsUriPathByte(c) && c != ':') {
            str += static_cast<char>(c);
        } else {
            char sz[4];
            std::snprintf(sz, sizeof(sz), "%%%02X", c);
            str += sz;
        }
    }
    return str;
}

// An absolute path without "." or ".." segments.
std::filesystem::path AbsoluteNormal(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        absolute = path;
    std::filesystem::path normal = absolute.lexically_normal();
    // "/a/b/" names the folder "/a/b".
    if (normal.filename().empty() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

// Where a file of a folder is, for an artifactLocation: relative to the root
// (bRelative) when it lies below it, else absolute.
struct ArtifactPlace {
    bool        bRelative = false;
    std::string strUri;
};

// The place of a path (absolute, normal) against the root (absolute, normal).
ArtifactPlace PlaceUnder(const std::filesystem::path& path, const std::filesystem::path& root)
{
    const std::filesystem::path relative = path.lexically_relative(root);
    const std::string strRelative = relative.generic_string();
    const bool bBelow = !relative.empty() && strRelative != "." && strRelative.compare(0, 2, "..") != 0;
    if (bBelow)
        return ArtifactPlace{true, UriPath(strRelative)};
    return ArtifactPlace{false, FileUri(path.generic_string(), false)};
}

// The hex form of the FNV-1a hash of a text.
std::string HashHex(const std::string& str)
{
    unsigned long long nHash = 0xcbf29ce484222325ULL;
    for (char ch : str) {
        nHash ^= static_cast<unsigned char>(ch);
        nHash *= 0x100000001b3ULL;
    }
    char sz[24];
    std::snprintf(sz, sizeof(sz), "%016llx", nHash);
    return sz;
}

// The base64 form of bytes, for inserted content that is not plain ASCII.
std::string Base64(const std::string& strBytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string str;
    for (std::size_t i = 0; i < strBytes.size(); i += 3) {
        unsigned int n = static_cast<unsigned char>(strBytes[i]) << 16;
        if (i + 1 < strBytes.size())
            n |= static_cast<unsigned char>(strBytes[i + 1]) << 8;
        if (i + 2 < strBytes.size())
            n |= static_cast<unsigned char>(strBytes[i + 2]);
        str += kDigits[(n >> 18) & 63];
        str += kDigits[(n >> 12) & 63];
        str += i + 1 < strBytes.size() ? kDigits[(n >> 6) & 63] : '=';
        str += i + 2 < strBytes.size() ? kDigits[n & 63] : '=';
    }
    return str;
}

// Whether bytes are printable ASCII or line ends and tabs, the same in every encoding.
bool IsPlainAscii(const std::string& strBytes)
{
    for (char ch : strBytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x7F || (c < 0x20 && c != '\r' && c != '\n' && c != '\t'))
            return false;
    }
    return true;
}

// What one run needs besides its report: where its files are, their lines'
// contexts, and the fingerprints given so far (so that equal ones are counted).
struct RunPlaces {
    std::filesystem::path               folder;     // absolute, normal
    std::filesystem::path               root;       // absolute, normal
    const FolderContext*                pContext = nullptr;
    std::map<std::string, int>          mapSeen;    // fingerprint basis -> times given
};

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

// Appends the region of a finding: its line and columns (to the end of the
// line's text), or the whole file as bytes.
void AppendRegion(std::string& strOut, int nIndent, const FolderReport& report, const Finding& f,
                  const LineContext& context)
{
    JsonObject region(strOut, nIndent);
    if (f.nLine == 0) {
        region.Num("byteOffset", 0).Num("byteLength", static_cast<long long>(ReadSize(report, f.strFile)));
    } else {
        region.Num("startLine", f.nLine);
        if (f.nColumnChars > 0)
            region.Num("startColumn", f.nColumnChars).Num("endColumn", context.nEndColumnChars);
    }
    region.Close();
}

// Appends an artifactLocation of a file of the run's folder.
void AppendArtifact(std::string& strOut, int nIndent, const RunPlaces& places, const std::string& strFile)
{
    const ArtifactPlace place = PlaceUnder((places.folder / strFile).lexically_normal(), places.root);
    JsonObject artifact(strOut, nIndent);
    artifact.Str("uri", place.strUri);
    if (place.bRelative)
        artifact.Str("uriBaseId", "SRCROOT");
    artifact.Close();
}

// Appends a finding's fixes as SARIF fixes (byte regions; inserted bytes as
// text when plain ASCII, else in base64).
void AppendFixes(std::string& strOut, int nIndent, const RunPlaces& places, const Finding& f)
{
    AppendJsonArray(strOut, nIndent, f.vecFixes.size(), [&](std::size_t i) {
        const Fix& fix = f.vecFixes[i];
        JsonObject j(strOut, nIndent + 2);
        AppendMessage(j.Key("description"), nIndent + 4,
                      Sentence(fix.strTitle + (fix.bSafe ? "" : " (unsafe: it guesses what was meant)")));
        AppendJsonArray(j.Key("artifactChanges"), nIndent + 4, 1, [&](std::size_t) {
            JsonObject change(strOut, nIndent + 6);
            AppendArtifact(change.Key("artifactLocation"), nIndent + 8, places, f.strFile);
            AppendJsonArray(change.Key("replacements"), nIndent + 8, fix.vecEdits.size(), [&](std::size_t e) {
                const Edit& edit = fix.vecEdits[e];
                JsonObject replacement(strOut, nIndent + 10);
                JsonObject deleted(replacement.Key("deletedRegion"), nIndent + 12);
                deleted.Num("byteOffset", static_cast<long long>(edit.nBegin))
                    .Num("byteLength", static_cast<long long>(edit.nEnd - edit.nBegin));
                deleted.Close();
                if (!edit.strBytes.empty()) {
                    JsonObject inserted(replacement.Key("insertedContent"), nIndent + 12);
                    if (IsPlainAscii(edit.strBytes))
                        inserted.Str("text", edit.strBytes);
                    else
                        inserted.Str("binary", Base64(edit.strBytes));
                    inserted.Close();
                }
                replacement.Close();
            });
            change.Close();
        });
        j.Close();
    });
}

// The fingerprint of a finding: its rule, its file, its line's section and
// key (or text), and how many findings before it had the same; no line
// number, so that lines added above it leave it as it was.
std::string Fingerprint(RunPlaces& places, const Finding& f, const LineContext& context)
{
    std::string strBasis = std::string(f.pRule->pszCode) + '\x1F' + f.strFile + '\x1F' +
                           context.strSection + '\x1F' + context.strText;
    const int nSeen = places.mapSeen[strBasis]++;
    return HashHex(strBasis + '\x1F' + std::to_string(nSeen)) + ":" + std::to_string(nSeen + 1);
}

// Appends one finding as a SARIF result at the indent nIndent.
void AppendResult(std::string& strOut, int nIndent, const FolderReport& report, const Finding& f,
                  RunPlaces& places)
{
    const LineContext context = places.pContext->Of(f);
    JsonObject result(strOut, nIndent);
    result.Str("ruleId", f.pRule->pszCode)
        .Num("ruleIndex", RuleIndex(f.pRule))
        .Str("level", SeverityWord(f.severity));
    AppendMessage(result.Key("message"), nIndent + 2, Sentence(FullText(f)));
    AppendJsonArray(result.Key("locations"), nIndent + 2, 1, [&](std::size_t) {
        JsonObject location(strOut, nIndent + 4);
        JsonObject physical(location.Key("physicalLocation"), nIndent + 6);
        AppendArtifact(physical.Key("artifactLocation"), nIndent + 8, places, f.strFile);
        AppendRegion(physical.Key("region"), nIndent + 8, report, f, context);
        physical.Close();
        location.Close();
    });
    JsonObject fingerprints(result.Key("partialFingerprints"), nIndent + 2);
    fingerprints.Str("velFindingHash/v1", Fingerprint(places, f, context));
    fingerprints.Close();
    if (!f.vecFixes.empty())
        AppendFixes(result.Key("fixes"), nIndent + 4, places, f);
    result.Close();
}

// Appends one folder as a SARIF run at the indent nIndent.
void AppendRun(std::string& strOut, int nIndent, const FolderReport& report,
               const std::string& strRules, const std::string& strDocsUri,
               const std::filesystem::path& root)
{
    const FolderContext context(report);
    RunPlaces places;
    places.folder = AbsoluteNormal(report.strFolder);
    places.root = root;
    places.pContext = &context;
    const std::size_t nListed = std::min(report.vecFindings.size(), kMaxSarifResults);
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
    JsonObject srcroot(bases.Key("SRCROOT"), nIndent + 4);
    srcroot.Str("uri", FileUri(root.generic_string(), true));
    srcroot.Close();
    bases.Close();
    // One category per folder, so that a service keeps each folder's results apart.
    const ArtifactPlace folderPlace = PlaceUnder(places.folder, root);
    JsonObject automation(run.Key("automationDetails"), nIndent + 2);
    std::string strCategory = folderPlace.bRelative ? folderPlace.strUri
                              : places.folder == root ? std::string(".")
                                                      : UriPath(places.folder.relative_path().generic_string());
    automation.Str("id", "vel_checker/" + strCategory + "/");
    automation.Close();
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
        } else if (nListed < report.vecFindings.size()) {
            AppendJsonArray(invocation.Key("toolExecutionNotifications"), nIndent + 8, 1,
                            [&](std::size_t) {
                JsonObject note(strOut, nIndent + 10);
                note.Str("level", "warning");
                AppendMessage(note.Key("message"), nIndent + 12,
                              "The first " + Grouped(nListed) + " of " +
                                  Grouped(report.vecFindings.size()) + " results are listed; " +
                                  Grouped(report.vecFindings.size() - nListed) +
                                  " more are left out, as code scanning takes at most " +
                                  Grouped(kMaxSarifResults) + " a run (the text and JSON forms list them all).");
                note.Close();
            });
        }
        invocation.Close();
    });
    AppendJsonArray(run.Key("results"), nIndent + 4, nListed, [&](std::size_t i) {
        AppendResult(strOut, nIndent + 6, report, report.vecFindings[i], places);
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
    // A release build knows no source tree: the installed copy's place.
    if (kDocsSource[0] == '\0' && !programFolder.empty())
        return FileUri((programFolder / kDocsInstalled[0]).lexically_normal().string(), false);
    return FileUri(kDocsSource, false);
}

std::string RenderSarif(const std::vector<FolderReport>& vecReports)
{
    return RenderSarif(vecReports, ChecksDocsUri({}));
}

std::string RenderSarif(const std::vector<FolderReport>& vecReports, const std::string& strDocsUri)
{
    SarifOptions options;
    options.strDocsUri = strDocsUri;
    return RenderSarif(vecReports, options);
}

std::string RenderSarif(const std::vector<FolderReport>& vecReports, const SarifOptions& options)
{
    const std::string& strDocsUri = options.strDocsUri;
    const std::filesystem::path root = AbsoluteNormal(options.strRoot.empty() ? "." : options.strRoot);
    std::string strRules;
    AppendRules(strRules, 12, strDocsUri);
    std::string strOut;
    JsonObject log(strOut, 2);
    log.Str("$schema", "https://json.schemastore.org/sarif-2.1.0.json").Str("version", "2.1.0");
    AppendJsonArray(log.Key("runs"), 4, vecReports.size(),
                    [&](std::size_t i) { AppendRun(strOut, 6, vecReports[i], strRules, strDocsUri, root); });
    log.Close();
    strOut += '\n';
    return strOut;
}

} // namespace checker
