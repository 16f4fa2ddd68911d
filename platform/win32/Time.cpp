// Local time on Windows: the C runtime, passed through.
#include "platform/PlatformTime.h"

#include <cstring>

namespace platform {

time_t Now()
{
    return std::time(nullptr);
}

bool LocalTime(time_t t, struct tm* pOut)
{
    if (pOut == nullptr)
        return false;
    // localtime returns a pointer to storage that later calls overwrite, so the fields are copied
    // out.
    struct tm* p = std::localtime(&t);
    if (p == nullptr)
        return false;
    *pOut = *p;
    return true;
}

bool CTimeText(time_t t, char* pszOut, int nSize)
{
    // The text of ctime takes 26 bytes: 24 characters, a newline, which stays in the output, and
    // the terminator.
    if (pszOut == nullptr || nSize < 26)
        return false;
    const char* psz = std::ctime(&t);
    if (psz == nullptr)
        return false;
    std::strncpy(pszOut, psz, static_cast<size_t>(nSize) - 1);
    pszOut[nSize - 1] = '\0';
    return true;
}

} // namespace platform
