// The commonest formats (plain text, %%, d i u x X s with "-", "0" and a
// width) give what C's own formatter gives for them, whole, cut to a small
// buffer and measured, including formats that leave that set part-way.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/PlatformFormat.h"

// Some formats here are odd on purpose ("-" with "0", a repeated flag).
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-zero-length"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif

namespace {

// platform::FormatV into nSize bytes: the return value and the text.
std::string FormatVInto(size_t nSize, int& nLen, const char* pszFormat, ...)
{
    char szBuf[128];
    va_list args;
    va_start(args, pszFormat);
    nLen = platform::FormatV(szBuf, nSize, pszFormat, args);
    va_end(args);
    return szBuf;
}

// platform::FormatLength.
int MeasureV(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nLen = platform::FormatLength(pszFormat, args);
    va_end(args);
    return nLen;
}

// The same format and arguments through the library's formatter and through
// snprintf: the whole text, the text cut to 4 bytes, and the length.
#define EXPECT_AS_C(...)                                                            \
    do {                                                                            \
        char szC[128];                                                              \
        int nC = std::snprintf(szC, sizeof(szC), __VA_ARGS__);                      \
        int nOurs = 0;                                                              \
        EXPECT_EQ(FormatVInto(sizeof(szC), nOurs, __VA_ARGS__), szC) << #__VA_ARGS__; \
        EXPECT_EQ(nOurs, nC) << #__VA_ARGS__;                                       \
        EXPECT_EQ(MeasureV(__VA_ARGS__), nC) << #__VA_ARGS__;                       \
        char szCut[4];                                                              \
        std::snprintf(szCut, sizeof(szCut), __VA_ARGS__);                           \
        EXPECT_EQ(FormatVInto(sizeof(szCut), nOurs, __VA_ARGS__), szCut) << #__VA_ARGS__; \
        EXPECT_EQ(nOurs, nC < 4 ? nC : -1) << #__VA_ARGS__;                         \
    } while (0)

} // namespace

TEST(FormatCommon, IntegersWithWidthsAndFlagsAsC)
{
    for (int n : {0, 7, -7, 42, -42, 1234, 100000, INT_MAX, INT_MIN}) {
        EXPECT_AS_C("%d", n);
        EXPECT_AS_C("[%i]", n);
        EXPECT_AS_C("%5d|", n);
        EXPECT_AS_C("%-5d|", n);
        EXPECT_AS_C("%05d|", n);
        EXPECT_AS_C("%-012d|", n);
        EXPECT_AS_C("%0d%00d", n, n);
        EXPECT_AS_C("%u %x %X %08X %-9x|", static_cast<unsigned>(n), static_cast<unsigned>(n),
                    static_cast<unsigned>(n), static_cast<unsigned>(n), static_cast<unsigned>(n));
    }
    EXPECT_AS_C("%u", UINT_MAX);
    EXPECT_AS_C("%x", 0xDEADBEEFu);
    // Widths of four digits are formatted here, longer ones elsewhere.
    EXPECT_EQ(MeasureV("%9999d", 1), 9999);
    EXPECT_EQ(MeasureV("%10000d", 1), 10000);
}

TEST(FormatCommon, TextAndPercentAsC)
{
    EXPECT_AS_C("%s", "abc");
    EXPECT_AS_C("%6s|%-6s|%1s|", "abc", "abc", "abc");
    EXPECT_AS_C("%s: read failed at section %d of %d", "ini/My3DEffect1024.ini", 1234, 2000);
    EXPECT_AS_C("100%% of %s%%", "x");
    EXPECT_AS_C("");
    EXPECT_AS_C("plain text");
    int nLen = 0;
    EXPECT_EQ(FormatVInto(64, nLen, "<%s|%-7s>", static_cast<const char*>(nullptr),
                          static_cast<const char*>(nullptr)), "<(null)|(null) >");
    // Double-byte text around the conversions is copied as it stands.
    EXPECT_EQ(FormatVInto(64, nLen, "\xB0\xA1%d\xB0%s", 5, "\xC4\xE3"), "\xB0\xA1" "5\xB0\xC4\xE3");
}

TEST(FormatCommon, FormatsLeavingTheCommonSetPartWayAreFormattedWhole)
{
    EXPECT_AS_C("%d %+d", 5, 6);
    EXPECT_AS_C("%s %.2s", "abc", "abc");
    EXPECT_AS_C("%05d %#x", 9, 255u);
    EXPECT_AS_C("%-4d| % d", 3, 4);
    EXPECT_AS_C("%x %o", 255u, 8u);
    EXPECT_AS_C("%d %*d", 1, 5, 2);
    int nLen = 0;
    EXPECT_EQ(FormatVInto(64, nLen, "%d %I64d %s", 1, -5LL, "x"), "1 -5 x");
    EXPECT_EQ(FormatVInto(64, nLen, "%s%05s|", "ab", "cd"), "ab" + std::string(FormatVInto(64, nLen, "%05s|", "cd")));
}
