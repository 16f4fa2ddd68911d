/*
 * Writes the reports of all folders as one JSON document. RenderJson adds the document head and
 * calls FolderJson for each report, which calls FindingJson for each finding. The ordered_json
 * type keeps keys in insertion order, so the order of statements here is the order in the output.
 */
#include "tools/checker/JsonReport.h"

#include <nlohmann/json.hpp>

#include "tools/checker/TextReport.h"

namespace checker {

namespace {

// The word of a severity in the JSON and SARIF forms.
const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

// One finding as JSON.
nlohmann::ordered_json FindingJson(const FolderReport& report, const Finding& f)
{
    // A finding without a rule still gets the rule and name keys, as empty strings; only "fix" is
    // left out when there is nothing to say.
    nlohmann::ordered_json j = {
        {"rule", f.pRule != nullptr ? f.pRule->pszCode : ""},
        {"name", f.pRule != nullptr ? f.pRule->pszName : ""},
        {"severity", SeverityName(f.severity)},
        {"file", f.strFile},
        {"path", ShownPath(report, f.strFile)},
        {"line", f.nLine},
        {"column", f.nColumn},
        {"column_chars", f.nColumnChars},
        {"message", f.strMessage},
        {"consequence", f.strConsequence},
        {"text", FullText(f)},
        {"cause", f.nCause},
    };
    if (!f.strFix.empty())
        j["fix"] = f.strFix;
    return j;
}

// One folder's report as JSON.
nlohmann::ordered_json FolderJson(const FolderReport& report)
{
    nlohmann::ordered_json j = {{"folder", report.strFolder}, {"exit", report.nExit}};
    // When the folder itself could not be checked, CheckFolder returns before filling its lists,
    // so "error" comes with empty files and findings arrays.
    if (!report.strError.empty())
        j["error"] = report.strError;
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const SourceFile& file : report.vecFiles)
        files.push_back({{"file", file.strFile},
                         {"path", ShownPath(report, file.strFile)},
                         {"read", file.bRead}});
    j["files"] = std::move(files);
    std::size_t nErrors = 0;
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    for (const Finding& f : report.vecFindings) {
        // The comparison adds 1 or 0. Warnings are computed as the remainder, so 5 findings with 2
        // errors give 3 warnings; a third severity would be counted among them.
        nErrors += f.severity == Severity::Error;
        findings.push_back(FindingJson(report, f));
    }
    j["summary"] = {{"findings", report.vecFindings.size()},
                    {"errors", nErrors},
                    {"warnings", report.vecFindings.size() - nErrors},
                    {"suppressed", report.nSuppressed}};
    // Added after the summary so that the totals come before the long list.
    j["findings"] = std::move(findings);
    return j;
}

} // namespace

std::string RenderJson(const std::vector<FolderReport>& vecReports, int nExit)
{
    // This exit status is the caller's for the whole run; each folder also carries its own.
    nlohmann::ordered_json doc = {{"schema_version", kJsonSchemaVersion},
                          {"tool", {{"name", "vel_checker"}, {"version", VEL_TOOLS_VERSION}}},
                          {"exit", nExit}};
    nlohmann::ordered_json folders = nlohmann::ordered_json::array();
    for (const FolderReport& report : vecReports)
        folders.push_back(FolderJson(report));
    doc["folders"] = std::move(folders);
    // A folder name from the command line may be no UTF-8: shown, not thrown.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace checker
