// The findings' fixes put to use: which edits of a file one round applies,
// the file's bytes with them, the rounds that fix a folder until no fix is
// left, and the difference as a unified diff. --fix, --diff and the
// language server's quick fixes all take their edits from here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/engine/RuleSelection.h"

namespace checker {

// The most rounds FixFolder runs: a fix may make another finding appear or
// go (a file recoded, then a key renamed), so the folder is checked again
// after each round.
const int kMaxFixRounds = 10;

// Whether a fix is applied: safe ones always, unsafe ones when asked.
bool                     IsApplied(const Fix& fix, bool bUnsafe);

// The edits of one file that one round applies: of each applied fix of the
// file's findings, in finding order, all its edits or none; a fix with an
// edit outside the file or over an edit taken already waits for the next
// round. The result is in rising order, without overlaps; nFixes counts the
// fixes taken.
std::vector<Edit>        RoundEdits(const FolderReport& report, const std::string& strFile,
                                    std::size_t nSize, bool bUnsafe, std::size_t& nFixes);

// The bytes with the edits (in rising order, not overlapping) applied.
std::string              ApplyEdits(const std::string& strBytes, const std::vector<Edit>& vecEdits);

// A folder fixed in memory: every applied fix, round after round.
struct FixedFolder {
    FolderInputs             original;      // the files as read
    FolderInputs             fixed;         // the same with the fixes
    FolderReport             report;        // the check of the fixed files
    std::size_t              nFixes = 0;    // fixes applied in all rounds
    std::vector<std::size_t> vecFileFixes;  // the same per file (kClientFiles' order)
};
FixedFolder              FixFolder(const std::string& strFolder, const RuleSelection& selection,
                                   bool bUnsafe);

// The files of a fixed folder whose bytes changed (kClientFiles' indexes).
std::vector<std::size_t> ChangedFiles(const FixedFolder& fixed);

// A unified diff of two texts (lines split after each LF, as patch reads
// them), three lines of context; empty when they are equal. Bytes are kept
// as they are, so that the diff applies.
std::string              UnifiedDiff(const std::string& strOld, const std::string& strNew,
                                     const std::string& strOldName, const std::string& strNewName);

} // namespace checker
