// Which rules a run reports: --select and --ignore, and the same keys under
// [checker] in a client folder's vel_checker.ini. A code or a prefix of one
// ("VL3": every VL3xx) names rules; what is not selected, or is ignored, is
// dropped from the report and does not count for the exit status.
#pragma once

#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"

namespace checker {

// The configuration file's name, at a client folder's top.
extern const char* const kConfigFile;

struct RuleSelection {
    std::vector<std::string> vecSelect;   // codes or prefixes; empty: every rule
    std::vector<std::string> vecIgnore;   // codes or prefixes dropped from the selected
};

// Whether a selection reports a rule.
bool IsSelected(const RuleSelection& selection, const Rule& rule);

// Adds the entries of a comma list of codes or prefixes ("VL101,VL3") to
// vecCodes, letter case ignored; false with the reason when an entry names
// no rule.
bool AddCodeList(const std::string& strList, std::vector<std::string>& vecCodes,
                 std::string& strWhy);

// Reads select= and ignore= of [checker] in the configuration file's bytes
// (the library's line model) into selection; false with the reason
// ("LINE: ...") for an unknown key or code.
bool ReadConfig(const std::string& strBytes, RuleSelection& selection, std::string& strWhy);

// Drops the findings the selection does not report.
void ApplySelection(FolderReport& report, const RuleSelection& selection);

} // namespace checker
