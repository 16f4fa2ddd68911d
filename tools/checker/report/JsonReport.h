// The findings as JSON for an author's tools: schema docs/findings.schema.json.
#pragma once

#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"

namespace checker {

// The version of the JSON form; it grows when a key changes meaning or goes away.
const int kJsonSchemaVersion = 1;

// The report on the folders as one JSON document, with a final line end.
std::string RenderJson(const std::vector<FolderReport>& vecReports, int nExit);

} // namespace checker
