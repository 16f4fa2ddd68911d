// What the checker found: one line per cause and place, with the path an
// editor opens, the line number and a severity; a cause that repeats in a file
// is shown once, with its first places and a count.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace checker {

enum class Severity { Error, Warning };

struct Finding {
    int         nLine = 0;                 // 0: the file as a whole
    Severity    severity = Severity::Error;
    std::string strText;                   // UTF-8, no control bytes
};

class FindingList {
public:
    // strFolder: the client folder as the user gave it, which starts every
    // path shown ("" or "." for the working directory).
    explicit                    FindingList(const std::string& strFolder = "");

    // Adds one finding; the text is formatted printf-style. Texts of the data
    // file go in through Show(). The format string is the cause: findings of
    // one format in one file are one cause.
    void                        Add(const std::string& strFile, int nLine, Severity severity,
                                    const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Notes why a line reads as it does; appended to the finding shown for
    // that line, if any.
    void                        AddNote(const std::string& strFile, int nLine,
                                        const std::string& strNote);
    bool                        Empty() const;
    // The number of lines Format() prints.
    std::size_t                 ShownCount() const;
    // The findings as "PATH:LINE: error|warning: text" lines, files in the
    // order they were checked, lines rising within each.
    std::string                 Format() const;
    // The path shown for a file of the client folder.
    std::string                 ShownPath(const std::string& strFile) const;

private:
    // The findings of one cause in one file: the first few places in full
    // (the lowest lines) and how many there are in all.
    struct Cause {
        const char*          pszFormat = nullptr;
        std::vector<Finding> vecFirst;
        std::size_t          nCount = 0;
    };
    struct FileFindings {
        std::string          strFile;
        std::vector<Cause>   vecCauses;
        std::vector<std::pair<int, int>> vecNotes;   // (line, index into m_vecNoteTexts)
    };

    FileFindings&               FileOf(const std::string& strFile);
    // The note of a line, or null; vecNotes sorted by line.
    const std::string*          NoteOf(const std::vector<std::pair<int, int>>& vecNotes,
                                       int nLine) const;

    std::string               m_strFolder;
    std::vector<FileFindings> m_vecFiles;
    std::vector<std::string>  m_vecNoteTexts;   // each distinct note once
};

// A text of the data file, GBK bytes shown as UTF-8, quoted; control bytes,
// escape sequences and bytes that are no GBK character shown as \xHH.
std::string Show(const std::string& strGbk);

// A count with thousands separated by commas ("4,771,233").
std::string Grouped(std::size_t nCount);

} // namespace checker
