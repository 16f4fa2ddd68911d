// The text layer off Windows: GBK lead bytes, and a readability test that
// asks the kernel about pages that cannot be read.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/PlatformText.h"

TEST(PlatformTextPosix, LeadBytesAreThoseOfGbk)
{
    EXPECT_FALSE(platform::IsLeadByte(0x41));
    EXPECT_FALSE(platform::IsLeadByte(0x80));
    EXPECT_TRUE(platform::IsLeadByte(0x81));
    EXPECT_TRUE(platform::IsLeadByte(0xB0));
    EXPECT_TRUE(platform::IsLeadByte(0xFE));
    EXPECT_FALSE(platform::IsLeadByte(0xFF));
}

TEST(PlatformTextPosix, UnreadablePagesAreReportedWithoutAFault)
{
    size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 2 * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    char* pch = static_cast<char*>(p);
    ASSERT_EQ(mprotect(pch + nPage, nPage, PROT_NONE), 0);
    EXPECT_TRUE(platform::IsReadableMemory(pch, nPage));
    EXPECT_FALSE(platform::IsReadableMemory(pch + nPage, 1));
    EXPECT_FALSE(platform::IsReadableMemory(pch + nPage - 8, 16));   // straddles the edge
    munmap(p, 2 * nPage);
    // Every non-null text counts as readable: there is no fault-catching probe.
    EXPECT_TRUE(platform::IsReadableString(reinterpret_cast<const char*>(16), -1));
}

// The guarded lengths measure what can be read and give 0 for a text that runs
// into an unreadable page; a misaligned wide text that straddles a page edge is
// measured across it.
TEST(PlatformTextPosix, GuardedLengthsStopAtUnreadablePages)
{
    size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 3 * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    char* pch = static_cast<char*>(p);
    std::memset(pch, 'a', 2 * nPage);
    ASSERT_EQ(mprotect(pch + 2 * nPage, nPage, PROT_NONE), 0);

    EXPECT_EQ(platform::GuardedTextLength(pch + 2 * nPage - 5), 0);   // no terminator before the edge
    pch[2 * nPage - 1] = '\0';
    EXPECT_EQ(platform::GuardedTextLength(pch + 2 * nPage - 5), 4);
    EXPECT_EQ(platform::GuardedTextLength(pch + nPage - 3), static_cast<int>(nPage) + 2);
    EXPECT_EQ(platform::GuardedTextLength(pch + 2 * nPage), 0);

    // Wide units from two bytes before the first page edge: the third unit
    // (bytes nPage+6 .. nPage+9) is all zero.
    std::memset(pch + nPage + 6, 0, 4);
    const wchar_t* pwsz = reinterpret_cast<const wchar_t*>(pch + nPage - 2);
    EXPECT_EQ(platform::GuardedWideLength(pwsz), 2);
    EXPECT_EQ(platform::GuardedWideLength(nullptr), 0);
    munmap(p, 3 * nPage);
}
