// The findings as lines an editor, a terminal and a CI problem matcher read:
//   PATH:LINE:COL: error|warning: message; consequence. Fix. [VL123]
// then a summary line per folder.
#pragma once

#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"

namespace checker {

struct TextOptions {
    bool bColor = false;       // ANSI colours for severities, codes and paths
    bool bQuiet = false;       // errors and the summaries only
    bool bAllPlaces = false;   // every place of a repeated cause on its own line
};

// The report on the folders, in the order given.
std::string RenderText(const std::vector<FolderReport>& vecReports, const TextOptions& options);

// The full text of a finding: the message and the consequence joined by
// "; ", then the fix as a sentence of its own.
std::string FullText(const Finding& finding);

// The summary of one folder: "N findings in FOLDER: E errors, W warnings", or
// "FOLDER: no findings in the four data files"; the suppressed counted in both.
std::string SummaryLine(const FolderReport& report);

} // namespace checker
