// How the checks add findings: each names its rule, its place and a
// printf-style format whose parts (the message, the client's consequence and
// the fix) are separated by VL_THEN and VL_FIX. One format in one file is one
// cause, so that the renderers can fold its places.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/SourceLines.h"

// Between the message and the consequence in a finding's format string.
#define VL_THEN "\x1F"
// Between the consequence and the fix in a finding's format string.
#define VL_FIX "\x1E"

namespace checker {

// A place in a file: line and column (0: the whole file or line).
struct Place {
    int nLine = 0;
    int nColumn = 0;        // 1-based byte column
    int nColumnChars = 0;   // 1-based, a GBK double-byte character counted once
};

// The place of the byte p of a line (p within line.strLine, or its end).
Place PlaceAt(const SourceLine& line, const char* p);
// The place of a line's first byte that is not a blank.
Place PlaceOf(const SourceLine& line);
// The place of the byte p of a line, counted on from the place `from` of the
// earlier byte pFrom, which starts a character: work in p - pFrom only.
Place PlaceAfter(const Place& from, const char* pFrom, const char* p);
// The place of byte nOffset of a whole file (lines counted as an editor does).
Place PlaceInFile(const std::string& strBytes, std::size_t nOffset);

// A finding as the sink made it, with the format it was added by (its cause).
struct MadeFinding {
    Finding     finding;
    const char* pszFormat = nullptr;
};

class FindingSink {
public:
    // Adds one finding of the rule pszCode; texts of the data file go in
    // through Show(), so that no part separator comes from the file.
    void                        Add(const std::string& strFile, const Place& place,
                                    const char* pszCode, const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Gives the finding added last a mechanical mend (nothing before the first Add).
    void                        AddFix(Fix fix);
    // The number of findings added so far.
    std::size_t                 Count() const { return m_vecFindings.size(); }
    // The findings added from the nFrom-th on, as made, notes not yet applied.
    std::vector<MadeFinding>    Since(std::size_t nFrom) const;
    // Adds a finding made before (Since), its cause taken from its format as Add does.
    void                        AddMade(MadeFinding made);
    // Notes why a line reads as it does; appended to the message of every
    // finding on that line.
    void                        AddNote(const std::string& strFile, int nLine,
                                        const std::string& strNote);
    // The findings, files in the order they were first named, then line and
    // column rising; notes applied. Empties the sink.
    std::vector<Finding>        Take();

private:
    struct Cause {
        std::string strFile;
        const char* pszFormat;
    };
    struct Note {
        std::string strFile;
        int         nLine;
        std::string strNote;
    };

    std::size_t                 CauseOf(const std::string& strFile, const char* pszFormat);

    std::vector<Finding>        m_vecFindings;
    std::vector<Cause>          m_vecCauses;
    std::vector<Note>           m_vecNotes;
    std::vector<std::string>    m_vecFileOrder;
};

// The most characters of a data file's text that Show() quotes.
const int kMaxShownChars = 80;

// A text of the data file, GBK bytes shown as UTF-8, quoted; control bytes,
// escape sequences and bytes that are no GBK character shown as \xHH. A text
// of more than kMaxShownChars characters is quoted in part, "…" and its
// length in bytes after it: "KKKK…" (1,000,000 bytes).
std::string Show(std::string_view strGbk);

// A count with thousands separated by commas ("4,771,233").
std::string Grouped(std::size_t nCount);

} // namespace checker
