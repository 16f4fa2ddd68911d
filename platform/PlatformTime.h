// Local time.
#pragma once

#include <ctime>

namespace platform {

// The current time (the C runtime's time).
time_t      Now();
// Local calendar time of t; false when it cannot be converted.
bool        LocalTime(time_t t, struct tm* pOut);
// The C runtime's ctime text of t ("Wed Apr 28 14:05:09 2010\n") into a
// buffer of at least 26 bytes; false when it cannot be converted.
bool        CTimeText(time_t t, char* pszOut, int nSize);

} // namespace platform
