// Findings an author accepts, written in the data file itself as comment
// lines the client skips:
//   ; vl-disable-next-line VL301 VL305   the findings of these rules on the next line
//   // vl-disable-file VL201             the findings of these rules anywhere in the file
// Codes are separated by blanks or commas. A suppression that accepts nothing,
// or names no known rule, is itself a finding (VL901, VL902); a code one
// edit or two from a single known one gets it as a fix ("vl303" -> "VL303").
#pragma once

#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/SourceLines.h"

namespace checker {

// Drops the findings the read files' suppressions accept, counts them in
// nSuppressed, and adds a finding for each suppression code that is unknown
// or accepted nothing; the findings stay in file, line and column order.
void ApplySuppressions(FolderReport& report);

// The forms of a suppression comment.
enum class SuppressionForm { None, NextLine, WholeFile };

// The suppression form a line holds (None when it holds none).
SuppressionForm SuppressionOf(const SourceLine& line);

} // namespace checker
