/*
 * Checks the call-trace helpers against hand-made frame chains, whose expected text can be
 * computed exactly, and then against the real stack of this program. ModuleOf asks
 * FindModuleByAddress for the test program's name and base, and OffsetText turns an address less
 * that base into the digits a trace entry shows. The chains are local Frame objects linked by
 * pointer and handed to WalkCallStack as its starting record. Buffers are often filled with 'Z'
 * first, so that a byte written out of bounds, or a terminator never written, shows up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "base/CallTrace.h"

namespace {

// A frame record as the walk reads it: the caller's record, then the return address.
struct Frame {
    const Frame* pCaller;
    const void*  pReturn;
};

// An address unreadable on every platform (the lowest page is never mapped).
const Frame* const kUnreadable = reinterpret_cast<const Frame*>(uintptr_t{16});

// A code address inside this test program.
[[gnu::noinline]] int CodeHere(int n)
{
    // Only the address of this function is used; the tests never call it.
    return n * 3 + 1;
}

// The byte offset gives frames of one module different return addresses, so the expected text can
// tell the entries apart.
const void* CodeAddress(int nOffset)
{
    return reinterpret_cast<const char*>(&CodeHere) + nOffset;
}

// An offset as the trace prints it: two upper-case hex digits per pointer byte.
std::string OffsetText(uintptr_t u)
{
    // Digits are filled in from the right, four bits at a time, and the leading zeros stay: 0x1A
    // ends in "1A" after zeros up to the full width.
    std::string text(sizeof(uintptr_t) * 2, '0');
    for (size_t i = text.size(); i-- > 0; u >>= 4)
        text[i] = "0123456789ABCDEF"[u & 0xF];
    return text;
}

// The module of this test program: its name and base.
struct ModuleOf {
    explicit ModuleOf(const void* p)
    {
        char szName[260];
        EXPECT_TRUE(FindModuleByAddress(reinterpret_cast<uintptr_t>(p), szName, &uBase));
        strName = szName;
    }
    std::string strName;
    uintptr_t   uBase = 0;
};

TEST(FormatToBuffer, BoundsAndTerminatesEveryTextAndRefusesBadArguments)
{
    struct Case {
        int         nSize;
        const char* pszExpected;
    };
    // The size counts the terminator: 5 leaves room for "abcd", and 9 is the exact fit for the
    // eight characters of "abcdefg8".
    const Case kCases[] = {{1, ""}, {2, "a"}, {5, "abcd"}, {9, "abcdefg8"}, {50, "abcdefg8"}};
    for (const Case& c : kCases) {
        char buf[64];
        std::memset(buf, 'Z', sizeof(buf));
        EXPECT_TRUE(FormatToBuffer(buf, c.nSize, "%s%d", "abcdefg", 8));
        EXPECT_STREQ(buf, c.pszExpected) << c.nSize;
        for (int i = c.nSize; i < 64; ++i)
            ASSERT_EQ(buf[i], 'Z') << "size " << c.nSize << " wrote byte " << i;
    }
    char buf[4] = {'k', 'k', 'k', 'k'};
    EXPECT_FALSE(FormatToBuffer(nullptr, 4, "x"));
    EXPECT_FALSE(FormatToBuffer(buf, 4, nullptr));
    EXPECT_FALSE(FormatToBuffer(buf, 0, "x"));
    EXPECT_FALSE(FormatToBuffer(buf, -1, "x"));
    // A refused call leaves the buffer as it was, without even a terminator.
    EXPECT_EQ(std::string(buf, 4), "kkkk");
}

TEST(FindModuleByAddress, NamesTheModuleThatHoldsAnAddressAndNothingElse)
{
    char szName[260];
    uintptr_t uBase = 0;
    ASSERT_TRUE(FindModuleByAddress(reinterpret_cast<uintptr_t>(CodeAddress(0)), szName, &uBase));
    EXPECT_NE(std::string(szName).find("test_base_calltrace"), std::string::npos) << szName;
    EXPECT_EQ(std::string(szName).find_first_of("/\\"), std::string::npos) << szName;
    EXPECT_LE(uBase, reinterpret_cast<uintptr_t>(CodeAddress(0)));

    std::memset(szName, 'Z', sizeof(szName));
    uBase = 77;
    // A failed lookup empties the name but leaves the base alone, so a caller can keep the base of
    // an earlier success.
    EXPECT_FALSE(FindModuleByAddress(16, szName, &uBase));
    EXPECT_STREQ(szName, "");
    EXPECT_EQ(uBase, 77u);
}

TEST(CallTrace, ChainOfMadeUpFramesGivesOneEntryPerFrameNamingEachModuleOnce)
{
    ModuleOf self(CodeAddress(0));
    std::vector<char> heapCode(64, 0);     // readable, but in no module
    const void* pHeap = heapCode.data();
    Frame frames[5];
    frames[0] = {&frames[1], CodeAddress(3)};
    frames[1] = {&frames[2], CodeAddress(5)};
    frames[2] = {&frames[3], pHeap};
    frames[3] = {&frames[4], CodeAddress(7)};
    // An unreadable caller ends the walk only after this frame's own entry is written.
    frames[4] = {kUnreadable, CodeAddress(9)};
    char out[kCallStackBufferSize];
    ASSERT_EQ(WalkCallStack(frames, 10, out, sizeof(out)), out);
    uintptr_t uCode = reinterpret_cast<uintptr_t>(CodeAddress(0));
    uintptr_t uHeap = reinterpret_cast<uintptr_t>(pHeap);
    // The name appears only at entry 0. The heap entry is "unknown" and still counts from the last
    // known base, in unsigned arithmetic that may wrap; entry 3 returns to the same module and so
    // is not named again.
    EXPECT_EQ(std::string(out),
              "(" + self.strName + " " + OffsetText(uCode + 3 - self.uBase) + ":0) " +
                  "(" + OffsetText(uCode + 5 - self.uBase) + ":1) " +
                  "(unknown " + OffsetText(uHeap - self.uBase) + ":2) " +
                  "(" + OffsetText(uCode + 7 - self.uBase) + ":3) " +
                  "(" + OffsetText(uCode + 9 - self.uBase) + ":4) ");

    // An unknown first entry takes its offset from base 0.
    frames[2].pCaller = kUnreadable;
    ASSERT_EQ(WalkCallStack(&frames[2], 10, out, sizeof(out)), out);
    EXPECT_EQ(std::string(out), "(unknown " + OffsetText(uHeap) + ":0) ");
}

TEST(CallTrace, WalkStopsAtUnreadableRecordsAndReturnAddressesAndAtTheDepth)
{
    char out[kCallStackBufferSize];
    // A record that is its own caller gives a chain without end, so only the depth or the buffer
    // can stop the walk.
    Frame loop = {&loop, CodeAddress(0)};
    std::regex entry("\\(([^ ()]+ )?[0-9A-F]+:[0-9]+\\) ");
    struct Case {
        const void* pStart;
        int         nDepth;
        int         nEntries;     // 0: null result
    };
    Frame badReturn = {&loop, reinterpret_cast<const void*>(uintptr_t{32})};
    Frame toBadReturn = {&badReturn, CodeAddress(1)};
    // The depth is the last index, not a count: 0 gives one entry, 3 gives entries 0 to 3, and -1
    // gives none. A bad return address yields no entry itself, but the entries before it stay.
    const Case kCases[] = {
        {kUnreadable, 6, 0}, {nullptr, 6, 0},     {&badReturn, 6, 0}, {&toBadReturn, 6, 1},
        {&loop, 0, 1},       {&loop, 3, 4},       {&loop, -1, 0},
    };
    for (const Case& c : kCases) {
        std::memset(out, 'Z', sizeof(out));
        char* pResult = WalkCallStack(c.pStart, c.nDepth, out, sizeof(out));
        EXPECT_EQ(pResult, c.nEntries > 0 ? out : nullptr) << c.nDepth;
        // With no entry the result is null and the buffer holds an empty string.
        EXPECT_EQ(out[0] == '\0', c.nEntries == 0);
        std::string text(out);
        auto n = std::distance(std::sregex_iterator(text.begin(), text.end(), entry),
                               std::sregex_iterator());
        EXPECT_EQ(n, c.nEntries) << text;
    }
}

TEST(CallTrace, EndlessChainNeverWritesPastTheBuffer)
{
    Frame loop = {&loop, CodeAddress(0)};
    for (int nSize : {kCallStackBufferSize, 40, 2}) {
        std::vector<char> buf(static_cast<size_t>(nSize) + 16, 'Z');
        ASSERT_EQ(WalkCallStack(&loop, 1000000, buf.data(), nSize), buf.data());
        // The text fills the buffer up to the terminator, cutting the last entry short where
        // needed; size 2 leaves one character.
        EXPECT_EQ(std::strlen(buf.data()), static_cast<size_t>(nSize - 1));
        for (size_t i = static_cast<size_t>(nSize); i < buf.size(); ++i)
            ASSERT_EQ(buf[i], 'Z') << "size " << nSize << " wrote byte " << i;
    }
    char tiny[2] = {'Z', 'Z'};
    EXPECT_EQ(WalkCallStack(&loop, 5, tiny, 1), nullptr);   // no room for any entry
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(tiny[1], 'Z');
}

// Must not be inlined: index 0 has to return into this function's own code. The text is copied out
// because the buffer ends with the call.
[[gnu::noinline]] std::string TraceFromHere(int nDepth)
{
    char out[kCallStackBufferSize];
    char* pResult = GetCallStack(nDepth, out);
    return pResult != nullptr ? std::string(pResult) : std::string("<null>");
}

TEST(CallTrace, RealStackStartsWithTheCallerOfGetCallStack)
{
    ModuleOf self(CodeAddress(0));
    std::string trace = TraceFromHere(1);
    // Index 0 returns into TraceFromHere, index 1 into this test; both are here.
    std::regex expected("\\(" + self.strName + " ([0-9A-F]{" +
                        std::to_string(sizeof(uintptr_t) * 2) + "}):0\\) \\(([0-9A-F]+):1\\) ");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(trace, match, expected)) << trace;
    uintptr_t uOffset = static_cast<uintptr_t>(std::stoull(match[1].str(), nullptr, 16));
    uintptr_t uTrace = reinterpret_cast<uintptr_t>(&TraceFromHere) - self.uBase;
    // A return address lies after the call instruction, hence strictly above the function's start;
    // 4096 bytes is a generous bound on the function's length.
    EXPECT_GT(uOffset, uTrace);
    EXPECT_LT(uOffset, uTrace + 4096);
}

} // namespace
