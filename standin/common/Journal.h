// The call journal of a stand-in host library: one text line per call,
// operation and arguments, in the order the calls arrived.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

class StandinJournal {
public:
    // Appends one line made printf-style, e.g. "AddEffect(\"fire\", 3) -> 0".
    void                     Record(const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    const std::vector<std::string>& Lines() const { return m_lines; }
    std::vector<std::string> Take();          // the lines so far; the journal is emptied
    void                     Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

// Quotes a text for a journal line: "abc", or null.
std::string JournalQuote(const char* psz);

// Copies lines, each ended by a newline, into pszOut: at most uSize - 1 bytes
// and a terminating zero (nothing when uSize is 0). Returns the length of the
// whole text, so that a caller sees when its buffer was too small.
unsigned JournalCopyText(const std::vector<std::string>& lines, char* pszOut, unsigned uSize);
