// One client folder read and checked: the FolderReport every renderer renders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"
#include "tools/common/SafeFile.h"

namespace checker {

// Reads the folder's four data files (each once, without blocking, only when
// it is a regular file), checks them and applies the authors' suppressions.
// The checks replay the client's read on scratch copies of what was read, in
// a scratch working directory; whileLoaded, when given, runs there before it
// is removed (the state dump and the lookups read the same copies). A folder
// that is missing or no folder gives exit 2 and strError.
FolderReport CheckFolder(const std::string& strFolder,
                         const std::function<void()>& whileLoaded = nullptr);

// One data file of a folder as a caller holds it: its bytes (an editor's
// buffer, say), or why it could not be read.
struct GivenFile {
    std::string            strFile;   // one of the four, "ini/AniSelection.ini"
    toolsupport::InputFile input;
    std::vector<Finding>   vecFindings;   // the caller's own findings of it, suppressed like the checks'
};

// Checks the given files of strFolder from the bytes given, as CheckFolder
// checks files it read; only those files are in the report (vecFiles and
// vecFindings), in check order. A name that is none of the four is skipped.
FolderReport CheckGivenFiles(const std::string& strFolder, std::vector<GivenFile> vecGiven,
                             const std::function<void()>& whileLoaded = nullptr);

// The files whose findings change when strFile's bytes do, strFile first.
std::vector<std::string> FilesDependingOn(const std::string& strFile);

} // namespace checker
