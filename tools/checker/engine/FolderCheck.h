// One client folder read and checked: the FolderReport every renderer renders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/RuleSelection.h"
#include "tools/common/SafeFile.h"

namespace checker {

// A folder's four data files as read (kClientFiles' order), or why the
// folder itself could not be read.
struct FolderInputs {
    std::string                         strFolder;   // as the user gave it
    std::string                         strError;    // empty when the folder was read
    std::vector<toolsupport::InputFile> vecInputs;   // one per data file
};

// Reads the folder's four data files (each once, without blocking, only when
// it is a regular file). A folder that is missing or no folder gives strError.
FolderInputs ReadFolder(const std::string& strFolder);

// Checks the files as read and applies the authors' suppressions, then the
// rule selection. The checks replay the client's read on scratch copies of
// what was read, in a scratch working directory; whileLoaded, when given,
// runs there before it is removed (the state dump and the lookups read the
// same copies). A folder that could not be read gives exit 2 and strError.
FolderReport CheckInputs(const FolderInputs& inputs, const RuleSelection& selection,
                         const std::function<void()>& whileLoaded = nullptr);

// ReadFolder, then CheckInputs with every rule selected.
FolderReport CheckFolder(const std::string& strFolder,
                         const std::function<void()>& whileLoaded = nullptr);

// The exit status of a checked folder: 2 when a file it reports could not be
// read, else 1 when anything was found, else 0.
int          FolderExit(const FolderReport& report);

// One data file of a folder as a caller holds it: its bytes (an editor's
// buffer, say), or why it could not be read.
struct GivenFile {
    std::string            strFile;   // one of the four, "ini/AniSelection.ini"
    toolsupport::InputFile input;
    std::vector<Finding>   vecFindings;   // the caller's own findings of it, suppressed like the checks'
    CheckMemo*         pMemo = nullptr;   // the selection file's: its last check, kept for the next
    bool                   bChecked = true;   // false: there only for the others' checks to read
};

// Checks the given files of strFolder from the bytes given, as CheckFolder
// checks files it read; only those files are in the report (vecFiles and
// vecFindings), in check order. A name that is none of the four is skipped.
FolderReport CheckGivenFiles(const std::string& strFolder, std::vector<GivenFile> vecGiven,
                             const std::function<void()>& whileLoaded = nullptr,
                             const RuleSelection& selection = RuleSelection());

// The files whose findings change when strFile's bytes do, strFile first.
std::vector<std::string> FilesDependingOn(const std::string& strFile);

// The other files whose bytes the check of strFile reads (the change list's
// reads the effect tables' names).
std::vector<std::string> FilesReadBy(const std::string& strFile);

} // namespace checker
