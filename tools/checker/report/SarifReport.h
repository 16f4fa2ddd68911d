// The findings as SARIF 2.1.0, the form CI code scanning and editors read:
// one run per folder, with every rule, results with their regions, fixes and
// fingerprints, and file URIs relative to a root folder (SRCROOT).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"

namespace checker {

// The most results a run lists, what code scanning services take; the rest
// are counted in a notification of the run's invocation.
const std::size_t kMaxSarifResults = 25000;

struct SarifOptions {
    std::string strDocsUri;   // docs/checks.md, the start of the rules' helpUri
    std::string strRoot;      // the folder file URIs are relative to (SRCROOT); empty: the working folder
};

// The report on the folders as one SARIF log, with a final line end; the
// rules' helpUri starts with strDocsUri (docs/checks.md), the source tree's
// copy when it is not given.
std::string RenderSarif(const std::vector<FolderReport>& vecReports);
std::string RenderSarif(const std::vector<FolderReport>& vecReports, const std::string& strDocsUri);
std::string RenderSarif(const std::vector<FolderReport>& vecReports, const SarifOptions& options);

// The URI of docs/checks.md for a checker in programFolder: the one the build
// was given, else the copy installed with the program, else the source tree's.
std::string ChecksDocsUri(const std::filesystem::path& programFolder);

// The anchor of a rule's section in docs/checks.md ("vl101-file-unreadable").
std::string RuleAnchor(const Rule& rule);

// A path as a file: URI (absolute, "/" separated, percent-encoded), ending in
// "/" when bFolder.
std::string FileUri(const std::string& strAbsolute, bool bFolder);

} // namespace checker
