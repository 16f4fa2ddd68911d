// The text layer on Windows: the kernel's pointer tests and the C runtime's
// own formatter.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <windows.h>

#include "platform/PlatformFormat.h"
#include "platform/PlatformText.h"

namespace {

// The result of platform::FormatV into a roomy buffer.
std::string Fmt(const char* pszFormat, ...)
{
    char szBuf[128];
    va_list args;
    va_start(args, pszFormat);
    int nLen = platform::FormatV(szBuf, sizeof(szBuf), pszFormat, args);
    va_end(args);
    return nLen < 0 ? std::string("<failed>") : std::string(szBuf, static_cast<size_t>(nLen));
}

} // namespace

TEST(PlatformTextWin32, UnreadableMemoryAndTextAreReportedWithoutAFault)
{
    void* p = VirtualAlloc(nullptr, 2 * 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(p, nullptr);
    char* pch = static_cast<char*>(p);
    DWORD dwOld = 0;
    ASSERT_TRUE(VirtualProtect(pch + 4096, 4096, PAGE_NOACCESS, &dwOld));
    EXPECT_TRUE(platform::IsReadableMemory(pch, 4096));
    EXPECT_FALSE(platform::IsReadableMemory(pch + 4096, 1));
    EXPECT_FALSE(platform::IsReadableMemory(pch + 4096 - 8, 16));
    // A text that runs into the page that cannot be read.
    for (int i = 0; i < 4096; ++i)
        pch[i] = 'x';
    EXPECT_FALSE(platform::IsReadableString(pch, -1));
    EXPECT_TRUE(platform::IsReadableString(pch, 16));
    EXPECT_FALSE(platform::IsReadableString(reinterpret_cast<const char*>(16), -1));
    VirtualFree(p, 0, MEM_RELEASE);
}

TEST(PlatformTextWin32, FormatterIsTheCRuntimesOwn)
{
    // msvcrt writes three exponent digits; other formatters write two.
    EXPECT_EQ(Fmt("%e", 1.0), "1.000000e+000");
    EXPECT_EQ(Fmt("%I64d", -5LL), "-5");
}
