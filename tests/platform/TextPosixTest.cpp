// The text layer off Windows: GBK lead bytes, and a readability test that
// asks the kernel about pages that cannot be read.
#include <gtest/gtest.h>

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
