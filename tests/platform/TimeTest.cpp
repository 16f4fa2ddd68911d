#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/PlatformTime.h"

// The time text of every log line has the Windows C runtime's ctime form on
// both builds: "Www Mmm DD hh:mm:ss yyyy\n", the day of the month with two digits.
TEST(PlatformTime, CTimeTextHasTheRuntimeFormForEveryDay)
{
    static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Noon on 1..31 December 2025 and 28 April 2010, as seconds since 1970 (UTC).
    std::vector<time_t> times;
    for (int nDay = 1; nDay <= 31; ++nDay)
        times.push_back(static_cast<time_t>(1764590400LL + (nDay - 1) * 86400LL));
    times.push_back(static_cast<time_t>(1272456309LL));
    for (time_t t : times) {
        struct tm local;
        ASSERT_TRUE(platform::LocalTime(t, &local));
        char szExpected[64];
        std::snprintf(szExpected, sizeof(szExpected), "%s %s %02d %02d:%02d:%02d %d\n",
                      kDays[local.tm_wday], kMonths[local.tm_mon], local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, local.tm_year + 1900);
        char szText[64];
        ASSERT_TRUE(platform::CTimeText(t, szText, sizeof(szText)));
        EXPECT_EQ(std::string(szText), std::string(szExpected));
    }
    char szSmall[25];
    EXPECT_FALSE(platform::CTimeText(times[0], szSmall, sizeof(szSmall)));
}
