// The findings as SARIF 2.1.0, the form CI code scanning and editors read:
// one run per folder, with every rule, results with their regions and the
// folder as the base of the files' URIs.
#pragma once

#include <string>
#include <vector>

#include "tools/checker/FindingModel.h"

namespace checker {

// The report on the folders as one SARIF log, with a final line end.
std::string RenderSarif(const std::vector<FolderReport>& vecReports);

// A path as a file: URI (absolute, "/" separated, percent-encoded), ending in
// "/" when bFolder.
std::string FileUri(const std::string& strAbsolute, bool bFolder);

} // namespace checker
