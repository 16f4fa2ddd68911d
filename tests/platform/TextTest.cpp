// Text helpers, readability tests and atomic counts that the library reaches
// the system through.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformAtomic.h"
#include "platform/PlatformText.h"

// Each pair is compared both ways round, so an order that holds in one direction only fails too.
// Bytes must compare as unsigned: 0xB0 is 176 and sorts after "z" (122), while as a signed char it
// would be -80 and sort before it.
TEST(PlatformText, CompareOrdersByUnsignedBytes)
{
    struct Case { const char* a; const char* b; int nSign; };
    const Case cases[] = {
        { "abc", "abc", 0 },
        { "B", "a", -1 },             // case-sensitive: upper case first
        { "ab", "abc", -1 },
        { "a\x80", "a{", 1 },          // a byte of 0x80 or above after ASCII
        { "\xB0\xA1", "z", 1 },
        { "\xB0\xA1", "\xB0\xA2", -1 },
        { "", "\x01", -1 },
    };
    for (const Case& c : cases) {
        // Only the sign of the result counts; the subtraction below turns 5 into 1 and -5 into -1.
        int n = platform::MbsCompare(c.a, c.b);
        EXPECT_EQ((n > 0) - (n < 0), c.nSign) << c.a << " vs " << c.b;
        int nBack = platform::MbsCompare(c.b, c.a);
        EXPECT_EQ((nBack > 0) - (nBack < 0), -c.nSign) << c.b << " vs " << c.a;
    }
}

TEST(PlatformText, CaseInsensitiveCompareFoldsAsciiLettersOnly)
{
    EXPECT_EQ(platform::StrICompare("Ani", "aNI"), 0);
    EXPECT_LT(platform::StrICompare("abc", "ABD"), 0);
    EXPECT_GT(platform::StrICompare("b", "A"), 0);
    // "[" is 0x5B, between "Z" (0x5A) and "a" (0x61), so folding to upper case would reverse this
    // result.
    EXPECT_LT(platform::StrICompare("[", "a"), 0);   // letters fold to lower case
    EXPECT_LT(platform::StrICompare("ab", "AbC"), 0);
}

TEST(PlatformText, TextLengthAndReadability)
{
    EXPECT_EQ(platform::TextLength(nullptr), 0);
    EXPECT_EQ(platform::TextLength(""), 0);
    // Length is in bytes, not characters: the double-byte character adds 2.
    EXPECT_EQ(platform::TextLength("ab\xB0\xA1"), 4);
    EXPECT_FALSE(platform::IsReadableString(nullptr, -1));
    EXPECT_TRUE(platform::IsReadableString("text", -1));
    EXPECT_TRUE(platform::IsReadableString("text", 2));

    // 12293 bytes touch at least four 4096-byte pages at any alignment, so the range crosses page
    // edges.
    std::vector<char> block(3 * 4096 + 5, 'x');
    EXPECT_TRUE(platform::IsReadableMemory(block.data(), block.size()));
    int nLocal = 0;
    EXPECT_TRUE(platform::IsReadableMemory(&nLocal, sizeof(nLocal)));
    EXPECT_FALSE(platform::IsReadableMemory(nullptr, 4));
    // A non-null address in the lowest page, which a null check alone would let through.
    EXPECT_FALSE(platform::IsReadableMemory(reinterpret_cast<const void*>(16), 4));
}

TEST(PlatformAtomic, CountsFromManyThreadsAddUp)
{
    volatile int nCount = 0;
    EXPECT_EQ(platform::AtomicIncrement(&nCount), 1);
    EXPECT_EQ(platform::AtomicDecrement(&nCount), 0);
    EXPECT_EQ(platform::AtomicDecrement(&nCount), -1);
    EXPECT_EQ(platform::AtomicLoad(&nCount), -1);

    // Each round nets +1, so 8 * 20000 rounds add 160000 to the -1 left above, giving 159999.
    const int kThreads = 8, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&nCount] {
            for (int n = 0; n < kRounds; ++n) {
                platform::AtomicIncrement(&nCount);
                platform::AtomicIncrement(&nCount);
                platform::AtomicDecrement(&nCount);
            }
        });
    }
    // Joining first makes the final count complete and keeps nCount alive while the threads use
    // it.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(platform::AtomicLoad(&nCount), kThreads * kRounds - 1);
}
