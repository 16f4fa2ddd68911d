/*
 * Writes the reports as a SARIF log with one run per folder. RenderSarif builds the rule list once
 * and hands it to RunJson, which turns findings into results through ResultJson. Results point to
 * rules by position, so the list and RuleIndex must both follow the order of Rules(). File
 * locations are relative to the CLIENT base, which each run sets to the URI of its own folder.
 */
#include "tools/checker/SarifReport.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "tools/checker/TextReport.h"

namespace checker {

namespace {

const char kDocsUri[] = VEL_CHECKS_DOC_URI;

// Whether a byte stands for itself in a URI path.
bool IsUriPathByte(unsigned char ch)
{
    // The slash and colon pass so that separators and a drive letter survive. The percent sign
    // does not, so one in a folder name is encoded as %25.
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

// The lower-case anchor of a rule's section in docs/checks.md ("vl101").
std::string Anchor(const Rule& rule)
{
    std::string str = rule.pszCode;
    for (char& ch : str)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return str;
}

// The rules as SARIF reportingDescriptors, in code order.
nlohmann::ordered_json RulesJson()
{
    nlohmann::ordered_json rules = nlohmann::ordered_json::array();
    for (const Rule& rule : Rules()) {
        rules.push_back({
            {"id", rule.pszCode},
            {"name", rule.pszName},
            {"shortDescription", {{"text", rule.pszSummary}}},
            {"fullDescription", {{"text", rule.pszHelp}}},
            {"help", {{"text", rule.pszHelp}}},
            {"helpUri", std::string(kDocsUri) + "#" + Anchor(rule)},
            {"defaultConfiguration",
             {{"level", rule.severity == Severity::Error ? "error" : "warning"}}},
        });
    }
    return rules;
}

// The index of a rule in Rules().
std::size_t RuleIndex(const Rule* pRule)
{
    // The subtraction is only meaningful if pRule points into the array Rules() exposes; a pointer
    // to a copy of a rule would give a meaningless index.
    return static_cast<std::size_t>(pRule - Rules().data());
}

// The size of a file of the folder as read; 0 when it was not read.
std::size_t ReadSize(const FolderReport& report, const std::string& strFile)
{
    for (const SourceFile& file : report.vecFiles)
        if (file.strFile == strFile)
            return file.strBytes.size();
    return 0;
}

// The region of a finding: its line and column, or the whole file as bytes.
nlohmann::ordered_json RegionJson(const FolderReport& report, const Finding& f)
{
    if (f.nLine == 0)
        return {{"byteOffset", 0}, {"byteLength", ReadSize(report, f.strFile)}};
    nlohmann::ordered_json region = {{"startLine", f.nLine}};
    // The character column is used rather than nColumn, to agree with the columnKind the run
    // declares. A column of 0 is left out.
    if (f.nColumnChars > 0)
        region["startColumn"] = f.nColumnChars;
    return region;
}

// One finding as a SARIF result.
nlohmann::ordered_json ResultJson(const FolderReport& report, const Finding& f)
{
    nlohmann::ordered_json location = {{"uri", f.strFile}, {"uriBaseId", "CLIENT"}};
    nlohmann::ordered_json physical = {{"artifactLocation", location},
                                       {"region", RegionJson(report, f)}};
    // pRule is used without a test because RunJson passes only findings that have a rule. The
    // explicit array() calls make a one-element list, which plain braces would not reliably give.
    nlohmann::ordered_json result = {
        {"ruleId", f.pRule->pszCode},
        {"ruleIndex", RuleIndex(f.pRule)},
        {"level", f.severity == Severity::Error ? "error" : "warning"},
        {"message", {{"text", Sentence(FullText(f))}}},
        {"locations", nlohmann::ordered_json::array({{{"physicalLocation", physical}}})},
    };
    return result;
}

// One folder as a SARIF run.
nlohmann::ordered_json RunJson(const FolderReport& report, const nlohmann::ordered_json& rules)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(report.strFolder, ec);
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const Finding& f : report.vecFindings)
        if (f.pRule != nullptr)
            results.push_back(ResultJson(report, f));
    // Only a folder that could not be checked counts as an unsuccessful execution. A single
    // unreadable file is reported as a finding and shows in the exit code, which is then 2.
    nlohmann::ordered_json invocation = {{"executionSuccessful", report.strError.empty()},
                                 {"exitCode", report.nExit}};
    if (!report.strError.empty())
        invocation["toolExecutionNotifications"] = nlohmann::ordered_json::array(
            {{{"level", "error"},
              {"message", {{"text", Sentence(report.strFolder + ": " + report.strError)}}}}});
    // The full rule list is repeated in each run because a ruleIndex refers to the rules of its
    // own run.
    return {
        {"tool",
         {{"driver",
           {{"name", "vel_checker"},
            {"version", VEL_TOOLS_VERSION},
            {"semanticVersion", VEL_TOOLS_VERSION},
            {"informationUri", kDocsUri},
            {"rules", rules}}}}},
        {"originalUriBaseIds", {{"CLIENT", {{"uri", FileUri(folder.generic_string(), true)}}}}},
        {"columnKind", "unicodeCodePoints"},
        {"invocations", nlohmann::ordered_json::array({invocation})},
        {"results", std::move(results)},
    };
}

} // namespace

std::string FileUri(const std::string& strAbsolute, bool bFolder)
{
    std::string str = "file://";
    if (strAbsolute.empty() || strAbsolute[0] != '/')
        str += '/';   // a drive letter: file:///C:/...
    for (char ch : strAbsolute) {
        const unsigned char c = static_cast<unsigned char>(ch == '\\' ? '/' : ch);
        if (IsUriPathByte(c)) {
            str += static_cast<char>(c);
        } else {
            // The buffer holds exactly a percent sign, two hex digits and the terminator. The byte
            // must be unsigned: a negative char would be widened and print as more than two
            // digits.
            char sz[4];
            std::snprintf(sz, sizeof(sz), "%%%02X", c);
            str += sz;
        }
    }
    if (bFolder && str.back() != '/')
        str += '/';
    return str;
}

std::string RenderSarif(const std::vector<FolderReport>& vecReports)
{
    const nlohmann::ordered_json rules = RulesJson();
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const FolderReport& report : vecReports)
        runs.push_back(RunJson(report, rules));
    const nlohmann::ordered_json log = {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs", std::move(runs)},
    };
    // Bytes that are not valid UTF-8, as a folder name may contain, are replaced; the default
    // handler would throw.
    return log.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace checker
