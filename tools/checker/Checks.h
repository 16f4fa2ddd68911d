// The checks of a client's four data files. Each reads its file through the
// library's own reader (CVelIni) the way the client does, to learn how far
// the client reads, and walks the file's lines to say where and why the
// client reads less than the author wrote.
#pragma once

#include <string>

#include "tools/checker/Findings.h"

namespace checker {

// The names of the client's data files, relative to the client folder.
extern const char* const kEffectFile1024;
extern const char* const kEffectFile800;
extern const char* const kChangeFile;
extern const char* const kSelectionFile;

// Each check reads its file relative to the working directory and adds what
// it finds; false when the file cannot be read.
bool CheckEffectTable(const char* pszFile, FindingList& findings);
bool CheckChangeList(const char* pszFile, FindingList& findings);
bool CheckSelection(const char* pszFile, FindingList& findings);

} // namespace checker
