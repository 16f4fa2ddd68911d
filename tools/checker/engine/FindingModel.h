// The checker's findings as data: every check adds findings here, and the
// renderers (text, JSON, SARIF, HTML) only render what this holds. A cause
// that repeats keeps every place; how many a renderer shows is its own choice.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace checker {

enum class Severity { Error, Warning };

// One rule of the checker. A code is "VL" and a number; once published it
// keeps its meaning and is never given to another rule.
struct Rule {
    const char* pszCode;      // "VL101"
    const char* pszName;      // short kebab-case name, "key-never-matches"
    Severity    severity;     // the severity of its findings
    const char* pszSummary;   // one line: what the rule finds
    const char* pszHelp;      // what the client does, and the fix (plain text)
};

// Every rule, in code order.
const std::vector<Rule>& Rules();
// The rule of a code, or null.
const Rule*              FindRule(const std::string& strCode);

// One change to a data file: its bytes [nBegin, nEnd) replaced by strBytes.
// Offsets and bytes are the file's own (GBK), as the checker read it.
struct Edit {
    std::size_t  nBegin = 0;
    std::size_t  nEnd = 0;
    std::string  strBytes;
};

// A mechanical mend of a finding: edits of the finding's file, in rising order
// and not overlapping. Safe ones change nothing the author meant (--fix applies
// them); unsafe ones guess at what was meant (--unsafe-fixes, an editor's choice).
struct Fix {
    bool               bSafe = false;
    std::string        strTitle;      // UTF-8, what it does: "rename \"offsety\" to \"OffsetY\""
    std::vector<Edit>  vecEdits;
};

// One place of a cause.
struct Finding {
    const Rule*  pRule = nullptr;
    Severity     severity = Severity::Error;
    std::string  strFile;             // below the client folder, "/" separated: "ini/AniSelection.ini"
    int          nLine = 0;           // 1-based; 0: the file as a whole
    int          nColumn = 0;         // 1-based byte column in the file's line; 0: the whole line
    int          nColumnChars = 0;    // the same place in characters (a GBK double-byte character is one)
    std::string  strMessage;          // UTF-8: what is wrong here
    std::string  strConsequence;      // UTF-8: what the client does with it
    std::string  strFix;              // UTF-8: how to mend it; empty when none is known
    std::size_t  nCause = 0;          // findings of one folder with the same nCause repeat one cause
    std::vector<Fix> vecFixes;        // mechanical mends of this place; none when empty
};

// One of the four data files as the checker read it.
struct SourceFile {
    std::string strFile;              // below the client folder, "/" separated
    bool        bRead = false;        // a regular file, read whole
    std::string strBytes;             // its bytes (GBK) when bRead
};

// Everything the checker found in one client folder.
struct FolderReport {
    std::string              strFolder;      // as the user gave it
    std::vector<SourceFile>  vecFiles;       // the four files, in check order
    std::vector<Finding>     vecFindings;    // files in check order, then line and column rising
    std::size_t              nSuppressed = 0; // findings an author's suppression comment accepted
    int                      nExit = 0;      // 0 clean, 1 findings, 2 a file or the folder unreadable
    std::string              strError;       // why the folder itself was not checked; empty when it was
};

// The word of a severity in every form: "error" or "warning".
const char*              SeverityWord(Severity severity);
// How many of a folder's findings are errors (the others are warnings).
std::size_t              ErrorCount(const FolderReport& report);
// The index of a file in a folder's vecFiles; -1 when it is none of them.
int                      FileIndex(const FolderReport& report, const std::string& strFile);

// The path shown for a file of a folder: the folder as given, then the file,
// with one separator style throughout.
std::string ShownPath(const FolderReport& report, const std::string& strFile);

} // namespace checker
