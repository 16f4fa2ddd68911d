/*
 * Formats call lines printf-style, cut at 2047 characters, and keeps them in order until Take
 * swaps them out for an empty list.
 */
#include "standin/common/Journal.h"

#include <cstdio>

void StandinJournal::Record(const char* pszFormat, ...)
{
    char szLine[2048];
    va_list args;
    va_start(args, pszFormat);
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

std::string JournalQuote(const char* psz)
{
    if (psz == nullptr)
        return "null";
    return std::string("\"") + psz + "\"";
}
