/*
 * Collects formatted call lines in order, hands the whole list over in one move, and flattens such
 * a list into a caller's buffer.
 */
#include "standin/common/Journal.h"

#include <cstdio>

void StandinJournal::Record(const char* pszFormat, ...)
{
    char szLine[2048];
    va_list args;
    va_start(args, pszFormat);
    // Longer lines are cut at 2047 characters.
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    m_lines.emplace_back(szLine);
}

std::vector<std::string> StandinJournal::Take()
{
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}

unsigned JournalCopyText(const std::vector<std::string>& lines, char* pszOut, unsigned uSize)
{
    unsigned uWhole = 0;
    unsigned uCopied = 0;
    for (const std::string& strLine : lines) {
        // Runs one step past the text to add the newline. For the line "ab" and uSize 3, "ab" is
        // copied and 3 returned.
        for (std::size_t i = 0; i <= strLine.size(); ++i) {
            const char ch = i < strLine.size() ? strLine[i] : '\n';
            if (uSize > 0 && uCopied < uSize - 1)
                pszOut[uCopied++] = ch;
            ++uWhole;
        }
    }
    if (uSize > 0)
        pszOut[uCopied] = '\0';
    return uWhole;
}

std::string JournalQuote(const char* psz)
{
    if (psz == nullptr)
        return "null";
    return std::string("\"") + psz + "\"";
}
