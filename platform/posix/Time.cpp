// Local time on POSIX systems.
#include "platform/PlatformTime.h"

#include <cstdio>

namespace platform {

time_t Now()
{
    return std::time(nullptr);
}

bool LocalTime(time_t t, struct tm* pOut)
{
    // The null test comes first, so localtime_r never writes through a null pOut; false also
    // covers a time it cannot convert.
    return pOut != nullptr && localtime_r(&t, pOut) != nullptr;
}

bool CTimeText(time_t t, char* pszOut, int nSize)
{
    // With a four-digit year the text takes 26 bytes: 24 characters, the newline and the
    // terminating zero.
    if (pszOut == nullptr || nSize < 26)
        return false;
    struct tm local;
    if (localtime_r(&t, &local) == nullptr)
        return false;
    // The C runtime's ctime form, built here so it never depends on a locale.
    static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return false;
    int n = std::snprintf(pszOut, static_cast<size_t>(nSize), "%.3s %.3s %.2d %.2d:%.2d:%.2d %d\n",
                          kDays[local.tm_wday], kMonths[local.tm_mon], local.tm_mday,
                          local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    // snprintf returns the length it needed: a five-digit year needs 26 characters plus the zero,
    // so with nSize 26 this is false and pszOut holds cut-off text.
    return n > 0 && n < nSize;
}

} // namespace platform
