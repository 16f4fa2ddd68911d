// A rule's documentation as --explain prints it: its code and name, what it
// finds, what the client does, an example and the fix.
#pragma once

#include <string>

#include "tools/checker/engine/FindingModel.h"

namespace checker {

// The example of a rule: lines of a data file with the mistake; never null.
const char* RuleExample(const Rule& rule);

// The documentation of a rule as plain text (UTF-8, a final line end).
std::string ExplainRule(const Rule& rule);

} // namespace checker
