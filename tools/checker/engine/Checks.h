// The checks of a client's four data files. Each reads its file through the
// library's own reader (CVelIni) the way the client does, to learn how far
// the client reads, and walks the file's lines to say where and why the
// client reads less than the author wrote.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/checker/engine/Findings.h"

namespace checker {

// The names of the client's data files, relative to the client folder.
extern const char* const kEffectFile1024;
extern const char* const kEffectFile800;
extern const char* const kChangeFile;
extern const char* const kSelectionFile;
// The four, in the order the checker reads and checks them.
extern const char* const kClientFiles[4];

// The keys an effect section takes (Title, OffsetX..Z) and those of a
// selection entry (Ani0..Ani2), in the order an author writes them.
const std::vector<std::string>& EffectKeys();
const std::vector<std::string>& SelectionKeys();

// The replay of the client's read could not read the copy of a file that the
// checks were given (the scratch copy vanished or cannot be opened): what the
// checks would report of it is unknown. Its text names the file and why.
class ReplayError : public std::runtime_error {
public:
    explicit ReplayError(const std::string& strWhat) : std::runtime_error(strWhat) {}
};

// What the checks of one file found, kept from one check of the file to the
// next (an editor's buffer as an author types), so that what an edit left
// alone is not worked out again: of a selection file, each entry section (one
// whose bytes did not change gives what it gave before, moved to its new
// line); of the change list, the near name of each unknown name while the
// tables' names stay the same. Holds the last version's at a time.
class CheckMemo {
public:
                    CheckMemo();
                    ~CheckMemo();
                    CheckMemo(const CheckMemo&) = delete;
    CheckMemo&      operator=(const CheckMemo&) = delete;

    struct Entries;                      // the entry sections of the version checked last
    struct NearNames;                    // the change list's names and their near names
    std::unique_ptr<Entries>   pEntries;
    std::unique_ptr<NearNames> pNearNames;
};

// Each check takes the file's bytes and adds what it finds; the replay of
// the client's read opens the same file below the working directory, where
// the caller put a copy of those bytes (throws ReplayError when it cannot).
void CheckEffectTable(const char* pszFile, const std::string& strBytes, FindingSink& findings);
// pMemo, when given, holds what the last check of the same file found, and
// gets what this one finds.
void CheckChangeList(const char* pszFile, const std::string& strBytes, FindingSink& findings,
                     CheckMemo* pMemo = nullptr);
void CheckSelection(const char* pszFile, const std::string& strBytes, FindingSink& findings,
                    CheckMemo* pMemo = nullptr);

// Reports what the file's encoding does to the client's read (byte-order
// marks, UTF-8, UTF-16, binary content); false when the file is no text the
// reader can use, so that its lines are not checked one by one.
bool CheckText(const char* pszFile, const std::string& strBytes, FindingSink& findings);

// CheckText, then the check of the client file pszFile (one of the four);
// pMemo as for CheckSelection (an effect table takes none).
void CheckFile(const char* pszFile, const std::string& strBytes, FindingSink& findings,
               CheckMemo* pMemo = nullptr);

// What the client takes from its four files below the working directory,
// read with the library's reader the way the client reads them.
struct LoadCounts {
    int nEffects1024 = 0;   // entries of table 0
    int nEffects800  = 0;   // entries of tables 1 and 2
    int nChanges     = 0;   // change names
    int nGroups      = 0;   // selection groups
    int nEntries     = 0;   // selection entries
};
LoadCounts CountLoaded();

// What the client does when it cannot open pszFile (one of the four).
const char* ConsequenceOfNoFile(const char* pszFile);

} // namespace checker
