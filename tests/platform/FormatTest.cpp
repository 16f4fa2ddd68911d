// The formatter speaks the Windows C runtime's language: the same format and
// values give the same text on every build.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/PlatformFormat.h"

namespace {

// The result of platform::FormatV into a roomy buffer.
std::string Fmt(const char* pszFormat, ...)
{
    char szBuf[512];
    va_list args;
    va_start(args, pszFormat);
    int nLen = platform::FormatV(szBuf, sizeof(szBuf), pszFormat, args);
    va_end(args);
    EXPECT_GE(nLen, 0) << pszFormat;
    return nLen < 0 ? std::string("<failed>") : std::string(szBuf, static_cast<size_t>(nLen));
}

// platform::FormatV into a buffer of nSize bytes inside a larger one filled
// with '#': the return value, and the whole larger buffer.
int FmtInto(size_t nSize, std::string& strArea, const char* pszFormat, ...)
{
    char szArea[64];
    std::memset(szArea, '#', sizeof(szArea));
    va_list args;
    va_start(args, pszFormat);
    int nLen = platform::FormatV(szArea, nSize, pszFormat, args);
    va_end(args);
    strArea.assign(szArea, sizeof(szArea));
    return nLen;
}

// Whether platform::FormatV refuses a format and its arguments.
bool FormatFails(const char* pszFormat, ...)
{
    char szBuf[64];
    va_list args;
    va_start(args, pszFormat);
    int nLen = platform::FormatV(szBuf, sizeof(szBuf), pszFormat, args);
    va_end(args);
    return nLen == -1;
}

// platform::FormatLength of a format and its arguments.
int Measure(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nLen = platform::FormatLength(pszFormat, args);
    va_end(args);
    return nLen;
}

// The hexadecimal digits of a pointer as the runtime prints it: upper case,
// as many digits as the pointer has nibbles.
std::string PointerDigits(const char* pszDigits)
{
    std::string str(pszDigits);
    return std::string(2 * sizeof(void*) - str.size(), '0') + str;
}

} // namespace

TEST(Format, IntegerConversionsOfTheWindowsLanguage)
{
    EXPECT_EQ(Fmt("%d|%i|%u", -42, 7, -1), "-42|7|4294967295");
    EXPECT_EQ(Fmt("%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 5, 5), "   42|42   |00042|+5| 5");
    EXPECT_EQ(Fmt("%x %X %o %#x %#X %#o %#x", 255, 255, 8, 255, 255, 8, 0),
              "ff FF 10 0xff 0XFF 010 0");
    EXPECT_EQ(Fmt("%.3d|%.0d|%8.3d", 7, 0, -7), "007||    -007");
    EXPECT_EQ(Fmt("%*d|%-*d|%*d", 4, 1, 4, 2, -4, 3), "   1|2   |3   ");
    // "I64" takes 64 bits, "l" the 32-bit long of Windows, "h" a short.
    EXPECT_EQ(Fmt("%I64d|%I64u|%I64X", -1234567890123LL, 0xFFFFFFFFFFFFFFFFULL,
                  0x123456789ABCDEFULL),
              "-1234567890123|18446744073709551615|123456789ABCDEF");
    EXPECT_EQ(Fmt("%I64d%s", 5LL, "x"), "5x");
    EXPECT_EQ(Fmt("%lx|%ld|%lu", -1L, -5L, 4000000000UL), "ffffffff|-5|4000000000");
    EXPECT_EQ(Fmt("%hd|%hx|%hu", 70000, -1, 65537), "4464|ffff|1");
    EXPECT_EQ(Fmt("%I32d|%I32x", -3, 0x7fffffff), "-3|7fffffff");
    EXPECT_EQ(Fmt("%Iu|%zu|%Id", static_cast<size_t>(7), static_cast<size_t>(8),
                  static_cast<ptrdiff_t>(-9)),
              "7|8|-9");
}

TEST(Format, TextAndCharacterConversionsOfTheWindowsLanguage)
{
    EXPECT_EQ(Fmt("%s|%5s|%-5s|%.2s|%5.1s", "abc", "ab", "ab", "abcdef", "xyz"),
              "abc|   ab|ab   |ab|    x");
    EXPECT_EQ(Fmt("%s|%.2s|%8s", static_cast<const char*>(nullptr),
                  static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
              "(null)|(n|  (null)");
    // h makes text narrow and l (or w) makes it wide, whatever the letter's case;
    // S alone is wide text.
    EXPECT_EQ(Fmt("%hs|%hS|%ls|%lS|%S|%ws", "n1", "n2", L"w1", L"w2", L"w3", L"w4"),
              "n1|n2|w1|w2|w3|w4");
    EXPECT_EQ(Fmt("%S|%-6S|%.2S|%6ls", static_cast<const wchar_t*>(nullptr), L"abc", L"abcd",
                  L"ab"),
              "(null)|abc   |ab|    ab");
    EXPECT_EQ(Fmt("%c%c|%3c|%-3c|%hc|%C|%lc|%hC", 'a', 'b', 'x', 'y', 'q', L'W', L'z', 'n'),
              "ab|  x|y  |q|W|z|n");
    EXPECT_EQ(Fmt("100%%|%%d"), "100%|%d");
    EXPECT_EQ(Fmt("[%05s|%-05s|%03c]", "ab", "ab", 'x'), "[000ab|ab   |00x]");
    EXPECT_EQ(Fmt("%Fs|%Ns|%Lc", "far", "near", 'L'), "far|near|L");
    EXPECT_EQ(Fmt("[%y|%5k|%I|%5.3%|%#%|%l%]"), "[y|k|I|||]");
    EXPECT_EQ(Fmt("ab%"), "ab");
    EXPECT_EQ(Fmt("ab%5"), "ab");
}

TEST(Format, WideTextWithoutBytesFailsTheWholeFormat)
{
    // Up to the precision, and in the C locale, every character has its byte.
    EXPECT_EQ(Fmt("%.1S|%S", L"a\x4E2D", L"\xE9"), "a|\xE9");
    EXPECT_TRUE(FormatFails("%s|%S", "before", L"a\x4E2D"));
    EXPECT_EQ(Measure("%ls", L"\x4E2D"), -1);
}

TEST(Format, PointerIsUpperCaseHexOfThePointersWidthWithoutPrefix)
{
    EXPECT_EQ(Fmt("%p", reinterpret_cast<void*>(0xABCDEF)), PointerDigits("ABCDEF"));
    EXPECT_EQ(Fmt("%p", static_cast<void*>(nullptr)), PointerDigits("0"));
    std::string strDigits = PointerDigits("12");
    EXPECT_EQ(Fmt("[%20p]", reinterpret_cast<void*>(0x12)),
              "[" + std::string(20 - strDigits.size(), ' ') + strDigits + "]");
    EXPECT_EQ(Fmt("[%-20p]", reinterpret_cast<void*>(0x12)),
              "[" + strDigits + std::string(20 - strDigits.size(), ' ') + "]");
}

TEST(Format, CountStoresTheBytesWrittenSoFar)
{
    int nCount = -1;
    EXPECT_EQ(Fmt("ab%nc", &nCount), "abc");
    EXPECT_EQ(nCount, 2);
}

TEST(Format, NeverWritesBeyondItsRoomAndReportsWhatDoesNotFit)
{
    std::string strArea;
    // Fits with its terminator: the length.
    EXPECT_EQ(FmtInto(6, strArea, "%s", "abcde"), 5);
    EXPECT_EQ(strArea.substr(0, 7), std::string("abcde\0#", 7));
    // No room for the terminator, or for the text: -1, a terminated prefix,
    // nothing touched behind the room.
    EXPECT_EQ(FmtInto(5, strArea, "%s", "abcde"), -1);
    EXPECT_EQ(strArea.substr(0, 6), std::string("abcd\0#", 6));
    EXPECT_EQ(FmtInto(4, strArea, "%d|%s", 123456, "x"), -1);
    EXPECT_EQ(strArea.substr(0, 5), std::string("123\0#", 5));
    EXPECT_EQ(FmtInto(1, strArea, "%c", 'x'), -1);
    EXPECT_EQ(strArea.substr(0, 2), std::string("\0#", 2));
    EXPECT_EQ(FmtInto(0, strArea, "x"), -1);
    EXPECT_EQ(strArea[0], '#');
}

TEST(Format, LengthMeasuresWithoutABuffer)
{
    EXPECT_EQ(Measure("%s%d", "abc", 12345), 8);
    EXPECT_EQ(Measure(""), 0);
    EXPECT_EQ(Measure("%-300s|", "x"), 301);
    EXPECT_EQ(Measure(nullptr), -1);
}
