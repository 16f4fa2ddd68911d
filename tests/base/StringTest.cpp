#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/VelString.h"
#include "tests/common/TestSupport.h"

using testsupport::LogMessages;

namespace {

// The assertion line of this class for a condition, its line number as "#".
std::string AssertLine(const std::string& strCondition)
{
    return "\xA1\xEF" "ASSERT(" + strCondition + ") in # line of VelGameBase\\VelString.cpp\xA1\xEF";
}

// Today's log messages, the line numbers of assertion lines replaced by "#".
std::vector<std::string> Logged()
{
    static const std::regex lineNumber(" in [0-9]+ line of ");
    std::vector<std::string> messages = LogMessages();
    for (std::string& str : messages)
        str = std::regex_replace(str, lineNumber, " in # line of ");
    return messages;
}

// CVelString::EstimateFormatLength of a format and its arguments.
int Estimate(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nLen = CVelString::EstimateFormatLength(pszFormat, args);
    va_end(args);
    return nLen;
}

// The characters a string points at.
const char* Chars(const CVelString& str)
{
    return static_cast<const char*>(str);
}

// Whether a header is the unchanged shared empty one.
bool IsPristineEmpty(const CVelStringHeader* pData)
{
    return pData->nRefs == -1 && pData->nLength == 0 && pData->nAllocLength == 0 &&
           reinterpret_cast<const char*>(pData + 1)[0] == '\0';
}

} // namespace

// ---- sharing and copy on write -------------------------------------------------

TEST(CVelStringShare, CopiesShareOneCountedBlock)
{
    CVelString a("effect");
    {
        CVelString b(a);
        CVelString c;
        c = a;
        EXPECT_EQ(Chars(b), Chars(a));
        EXPECT_EQ(Chars(c), Chars(a));
        EXPECT_EQ(a.GetData()->nRefs, 3);
        c = b;   // the same characters already: nothing changes
        EXPECT_EQ(a.GetData()->nRefs, 3);
    }
    EXPECT_EQ(a.GetData()->nRefs, 1);
    EXPECT_STREQ(Chars(a), "effect");
    EXPECT_EQ(a.GetLength(), 6);
    EXPECT_EQ(a.GetCapacity(), 6);
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringShare, EmptyStringsUseTheSharedEmptyHeaderAndNeverChangeIt)
{
    const char* pchEmpty = Chars(CVelString::EmptyString());
    CVelStringHeader* pEmpty = CVelString::EmptyString().GetData();
    std::vector<CVelString> strings;
    strings.emplace_back();
    strings.emplace_back(static_cast<const char*>(nullptr));
    strings.emplace_back("");
    strings.emplace_back(std::string());
    strings.emplace_back(strings[0]);
    for (const CVelString& str : strings) {
        EXPECT_EQ(Chars(str), pchEmpty);
        EXPECT_TRUE(str.IsEmpty());
    }
    // Every way of writing an empty text into an empty string leaves it there.
    CVelString s;
    s = strings[1];
    s = "";
    s = static_cast<const char*>(nullptr);
    s.Format("");
    s.CommitBuffer(-1);
    s.CommitBuffer(0);
    s.GetWriteBuffer(0);
    EXPECT_EQ(Chars(s), pchEmpty);
    strings.clear();
    EXPECT_TRUE(IsPristineEmpty(pEmpty));
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringShare, WritingThroughOneCopyLeavesTheOthersUnchanged)
{
    struct Writer { const char* pszName; std::function<void(CVelString&)> write; const char* pszResult; };
    const Writer writers[] = {
        { "GetWriteBuffer", [](CVelString& s) { std::strcpy(s.GetWriteBuffer(20) + 6, " more"); s.CommitBuffer(); },
          "shared more" },
        { "GetWriteBuffer of no more room", [](CVelString& s) { s.GetWriteBuffer(0)[0] = 'S'; s.CommitBuffer(); },
          "Shared" },
        { "CommitBuffer", [](CVelString& s) { s.CommitBuffer(3); }, "sha" },
        { "Format", [](CVelString& s) { s.Format("Ani%d", 12); }, "Ani12" },
        { "assignment of a text", [](CVelString& s) { s = "other"; }, "other" },
        { "assignment of null", [](CVelString& s) { s = static_cast<const char*>(nullptr); }, "" },
    };
    for (const Writer& w : writers) {
        CVelString a("shared");
        CVelString b(a);
        w.write(b);
        EXPECT_STREQ(Chars(a), "shared") << w.pszName;
        EXPECT_STREQ(Chars(b), w.pszResult) << w.pszName;
        EXPECT_NE(Chars(a), Chars(b)) << w.pszName;
        EXPECT_EQ(a.GetData()->nRefs, 1) << w.pszName;
        EXPECT_LE(b.GetData()->nRefs, 1) << w.pszName;
    }
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringShare, AssigningTheSameTextKeepsTheBlockShared)
{
    CVelString a("same");
    CVelString b(a);
    b = "same";
    EXPECT_EQ(Chars(a), Chars(b));
    EXPECT_EQ(a.GetData()->nRefs, 2);
}

TEST(CVelStringShare, AnUnsharedBlockIsReusedWhileItHasRoom)
{
    CVelString s("hello");
    const char* pch = Chars(s);
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(Chars(s), pch);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetCapacity(), 5);
    s = "";
    EXPECT_EQ(Chars(s), pch);
    s = "hi";
    EXPECT_EQ(Chars(s), pch);
    EXPECT_STREQ(Chars(s), "hi");
    EXPECT_EQ(s.GetCapacity(), 5);
    s = "longer text";
    EXPECT_STREQ(Chars(s), "longer text");
    EXPECT_EQ(s.GetCapacity(), 11);
    // A text from inside the string's own block.
    s = Chars(s) + 7;
    EXPECT_STREQ(Chars(s), "text");
}

TEST(CVelStringShare, ABlockWithANegativeCountIsCopiedNotShared)
{
    CVelString locked("locked");
    locked.GetData()->nRefs = -2;
    CVelString copy(locked);
    CVelString assigned("x");
    assigned = locked;
    CVelString target("old");
    target.GetData()->nRefs = -2;
    CVelString source("new text");
    target = source;
    for (const CVelString* p : { &copy, &assigned }) {
        EXPECT_STREQ(Chars(*p), "locked");
        EXPECT_NE(Chars(*p), Chars(locked));
        EXPECT_EQ(p->GetData()->nRefs, 1);
    }
    EXPECT_STREQ(Chars(target), "new text");
    EXPECT_NE(Chars(target), Chars(source));
    EXPECT_EQ(source.GetData()->nRefs, 1);
    locked.GetData()->nRefs = 1;
    target.GetData()->nRefs = 1;
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringShare, AssignMeasuredLeavesWhatAssigningTheTextLeaves)
{
    // Starting states: empty, own block with room, own block too small, shared,
    // never shared, a text whose zero byte hides a longer length, and one that
    // ends in a lone lead byte (which a double-byte code page drops).
    enum Start { kEmpty, kRoom, kSmall, kShared, kLocked, kHiddenTail, kLeadTail };
    struct Side {
        CVelString str;
        CVelString other;   // shares str's block in kShared
    };
    auto prepare = [](Side& side, Start start) {
        switch (start) {
        case kEmpty:   break;
        case kRoom:    side.str = "a long old text"; break;
        case kSmall:   side.str = "ab"; break;
        case kShared:  side.str = "shared"; side.other = side.str; break;
        case kLocked:  side.str = "locked"; side.str.GetData()->nRefs = -2; break;
        case kHiddenTail: {
            char* p = side.str.GetWriteBuffer(5);
            std::memcpy(p, "hi\0xy", 5);
            side.str.CommitBuffer(5);
            break;
        }
        case kLeadTail: side.str = "hi\x81"; break;
        }
    };
    // Equal, longer, shorter, sharing a prefix; differing first in a byte above 0x7F.
    const char* const aTexts[] = { "", "hi", "shared", "a text longer than the old",
                                   "a long", "hi\x82", ("\xC3\xE6" "a long old text"), "h\xB6" };
    for (Start start : { kEmpty, kRoom, kSmall, kShared, kLocked, kHiddenTail, kLeadTail }) {
        for (const char* pszText : aTexts) {
            Side assigned, measured;
            prepare(assigned, start);
            prepare(measured, start);
            assigned.str = pszText;
            measured.str.AssignMeasured(pszText, static_cast<int>(std::strlen(pszText)));
            const std::string strCase = std::to_string(start) + " <- \"" + pszText + "\"";
            EXPECT_EQ(std::string(Chars(measured.str), measured.str.GetLength()),
                      std::string(Chars(assigned.str), assigned.str.GetLength())) << strCase;
            EXPECT_EQ(measured.str.GetCapacity(), assigned.str.GetCapacity()) << strCase;
            EXPECT_EQ(measured.str.GetData()->nRefs, assigned.str.GetData()->nRefs) << strCase;
            EXPECT_EQ(Chars(measured.str) == Chars(measured.other),
                      Chars(assigned.str) == Chars(assigned.other)) << strCase;
            for (Side* pSide : { &assigned, &measured }) {
                if (pSide->str.GetData()->nRefs == -2)
                    pSide->str.GetData()->nRefs = 1;
            }
        }
    }
    // A text from further on in the string's own block.
    CVelString inBlock("abcdefghij");
    inBlock.AssignMeasured(Chars(inBlock) + 3, 7);
    EXPECT_EQ(std::string(Chars(inBlock), inBlock.GetLength()), "defghij");
    EXPECT_EQ(inBlock.GetCapacity(), 10);
    EXPECT_TRUE(Logged().empty());
}

// Texts of every length up to past the inline limit into a block with room
// for them, over old texts of every length: the same bytes, length and
// capacity as operator= leaves, on both sides of each word boundary; and a
// new text that ends in a byte above 0x7F over an old one that goes on.
TEST(CVelStringShare, AssignMeasuredOfEveryLengthLeavesWhatAssigningLeaves)
{
    const std::string strPattern = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-";
    const std::string strLong = strPattern + strPattern;
    for (size_t nOld = 0; nOld <= 70; nOld += 3) {
        for (size_t nNew = 0; nNew <= 66; ++nNew) {
            for (bool bHighEnd : {false, true}) {
                std::string strNew = strLong.substr(1, nNew);
                if (bHighEnd && nNew > 0)
                    strNew.back() = '\xB0';
                CVelString measured(std::string(70, 'r').c_str());
                CVelString assigned(std::string(70, 'r').c_str());
                measured = strLong.substr(0, nOld).c_str();
                assigned = strLong.substr(0, nOld).c_str();
                measured.AssignMeasured(strNew.c_str(), static_cast<int>(nNew));
                assigned = strNew.c_str();
                const std::string strCase = std::to_string(nOld) + " <- " + std::to_string(nNew);
                EXPECT_EQ(std::string(Chars(measured), measured.GetLength() + 1),
                          std::string(Chars(assigned), assigned.GetLength() + 1)) << strCase;
                EXPECT_EQ(measured.GetCapacity(), assigned.GetCapacity()) << strCase;
            }
        }
    }
    EXPECT_TRUE(Logged().empty());
}

// TryAssignMeasured takes a text that is not terminated (here the byte after
// it is "#"): where it says it assigned, the string holds what operator= of
// the terminated text leaves; where it says no, the string is untouched.
// Over the starting states of the test above and every length into a block
// with room, where it must take the text itself.
TEST(CVelStringShare, TryAssignMeasuredAssignsAsOperatorAssignOrLeavesTheString)
{
    struct State {
        std::string strText;   // GetLength bytes
        int         nCapacity;
        int         nRefs;
    };
    auto stateOf = [](const CVelString& str) {
        return State{ std::string(Chars(str), static_cast<size_t>(str.GetLength())), str.GetCapacity(),
                      str.GetData()->nRefs };
    };
    auto check = [&stateOf](CVelString& tried, CVelString& assigned, const std::string& strNew,
                            const std::string& strCase) {
        const State before = stateOf(tried);
        const std::string strUnterminated = strNew + "#";
        const bool bTaken = tried.TryAssignMeasured(strUnterminated.data(), static_cast<int>(strNew.size()));
        assigned = strNew.c_str();
        const State after = stateOf(tried);
        const State expected = bTaken ? stateOf(assigned) : before;
        EXPECT_EQ(after.strText, expected.strText) << strCase << (bTaken ? " taken" : " refused");
        EXPECT_EQ(after.nCapacity, expected.nCapacity) << strCase;
        EXPECT_EQ(after.nRefs, expected.nRefs) << strCase;
        EXPECT_EQ(Chars(tried)[tried.GetLength()], '\0') << strCase;
        return bTaken;
    };

    // Each start prepares a string and, for "shared", another that shares its block.
    struct Start { const char* pszName; std::function<void(CVelString&, CVelString&)> prepare; };
    const Start starts[] = {
        { "empty", [](CVelString&, CVelString&) {} },
        { "room", [](CVelString& s, CVelString&) { s = "a long old text"; } },
        { "small", [](CVelString& s, CVelString&) { s = "ab"; } },
        { "shared", [](CVelString& s, CVelString& other) { s = "shared"; other = s; } },
        { "hidden tail", [](CVelString& s, CVelString&) {
              char* p = s.GetWriteBuffer(5);
              std::memcpy(p, "hi\0xy", 5);
              s.CommitBuffer(5);
          } },
        { "lead tail", [](CVelString& s, CVelString&) { s = "hi\x81"; } },
    };
    const char* const aTexts[] = { "", "hi", "shared", "a long", "a text longer than the old",
                                   "hi\x82", ("\xC3\xE6" "a long old text"), "h\xB6" };
    int nTaken = 0;
    for (const Start& start : starts) {
        for (const char* pszText : aTexts) {
            CVelString tried, assigned, triedSharer, assignedSharer;
            start.prepare(tried, triedSharer);
            start.prepare(assigned, assignedSharer);
            nTaken += check(tried, assigned, pszText, std::string(start.pszName) + " <- \"" + pszText + "\"");
        }
    }
    // A shorter text over a longer one in a block of its own is the common
    // case: it must be taken, not only left to AssignMeasured.
    {
        CVelString tried("a long old text"), assigned("a long old text");
        EXPECT_TRUE(check(tried, assigned, "a long", "room <- a long"));
    }
    EXPECT_GT(nTaken, 0);

    const std::string strPattern = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-";
    const std::string strLong = strPattern + strPattern;
    for (size_t nOld = 0; nOld <= 70; nOld += 3) {
        for (size_t nNew = 0; nNew <= 66; ++nNew) {
            CVelString tried(std::string(70, 'r').c_str());
            CVelString assigned(std::string(70, 'r').c_str());
            tried = strLong.substr(0, nOld).c_str();
            assigned = strLong.substr(0, nOld).c_str();
            const std::string strCase = std::to_string(nOld) + " <- " + std::to_string(nNew);
            const bool bTaken = check(tried, assigned, strLong.substr(1, nNew), strCase);
            EXPECT_EQ(bTaken, nNew <= 64) << strCase;   // the inline limit
        }
    }
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringShare, StandardStringIsTakenUpToItsFirstZero)
{
    CVelString s(std::string("ab\0cd", 5));
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s.GetCapacity(), 2);
    EXPECT_EQ(std::string(Chars(s), 3), std::string("ab\0", 3));
}

TEST(CVelStringShare, CopiesMadeAndDroppedOnManyThreadsKeepTheCount)
{
    CVelString source("shared between threads");
    const int kThreads = 8, kRounds = 5000;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&source] {
            CVelString mine(source);
            for (int n = 0; n < kRounds; ++n) {
                CVelString copy(mine);
                CVelString other;
                other = copy;
                if (n % 64 == 0)
                    other.Format("%s!", Chars(copy));   // a private block of its own
                if (n % 64 == 1)
                    copy.CommitBuffer();                // a private copy of the text
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(source.GetData()->nRefs, 1);
    EXPECT_STREQ(Chars(source), "shared between threads");
}

// ---- order ----------------------------------------------------------------------

TEST(CVelStringOrder, ComparesCaseSensitivelyByUnsignedBytes)
{
    struct Case { const char* a; const char* b; int nSign; };
    const Case cases[] = {
        { "abc", "abc", 0 },
        { "B", "a", -1 },
        { "ab", "abc", -1 },
        { "a\x80", "a{", 1 },
        { "\xB0\xA1", "\xB0\xA2", -1 },
        { "", "a", -1 },
    };
    for (const Case& c : cases) {
        int n = CVelString(c.a).Compare(c.b);
        EXPECT_EQ((n > 0) - (n < 0), c.nSign) << c.a << " vs " << c.b;
        EXPECT_EQ(CVelString(c.a) < CVelString(c.b), c.nSign < 0) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(CVelString("a").Compare(nullptr), 1);
    EXPECT_EQ(CVelString().Compare(nullptr), 1);

    std::map<CVelString, int> keys;
    for (const char* psz : { "\xB0\xA1", "a", "B", "Ab" })
        keys[CVelString(psz)] = 0;
    std::vector<std::string> order;
    for (const auto& entry : keys)
        order.emplace_back(Chars(entry.first));
    EXPECT_EQ(order, (std::vector<std::string>{ "Ab", "B", "a", "\xB0\xA1" }));
    EXPECT_TRUE(Logged().empty());
}

// ---- the estimate of Format -------------------------------------------------------

TEST(CVelStringEstimate, FiguresOfTheConversionTable)
{
    int nCount = 0;
    int nValue = 0;
    EXPECT_EQ(Estimate("%s", static_cast<const char*>(nullptr)), 6);
    EXPECT_EQ(Estimate("%.2s", "abcdef"), 2);
    EXPECT_EQ(Estimate("%5c", 'x'), 5);
    EXPECT_EQ(Estimate("%#x", 1), 34);
    EXPECT_EQ(Estimate("%%"), 1);
    EXPECT_EQ(Estimate("abc"), 3);
    EXPECT_EQ(Estimate("\xB0\xA1z"), 3);
    EXPECT_EQ(Estimate("%c", 'x'), 2);
    EXPECT_EQ(Estimate("%.1c", 'x'), 1);
    EXPECT_EQ(Estimate("%s", ""), 1);
    EXPECT_EQ(Estimate("%hs|%hS", "abc", "de"), 6);
    EXPECT_EQ(Estimate("%ls|%S|%lS", L"abcd", static_cast<const wchar_t*>(nullptr), L""), 13);
    EXPECT_EQ(Estimate("%*s", 8, "ab"), 8);
    EXPECT_EQ(Estimate("%.*s", 3, "abcdef"), 3);
    EXPECT_EQ(Estimate("%d", 1), 32);
    EXPECT_EQ(Estimate("%10.30ld", 1L), 40);
    EXPECT_EQ(Estimate("%-+ 0hd", 1), 32);
    EXPECT_EQ(Estimate("%e|%G", 1.0, 2.0), 257);
    // %f measures the value with six more digits of precision.
    EXPECT_EQ(Estimate("%f", 1.5), 8);         // "1.500000"
    EXPECT_EQ(Estimate("%8.1f", -2.25), 10);   // "-2.2500000"
    EXPECT_EQ(Estimate("%12.1f", 1.0), 12);    // "   1.0000000"
    EXPECT_EQ(Estimate("%p", &nValue), 32);
    EXPECT_EQ(Estimate("ab%n", &nCount), 2);
    EXPECT_EQ(Estimate("%Fs%Ld%Nc", "abc", 1, 'x'), 37);
    // "I64" passes over 8 bytes: the text after it is still found (a 4-byte
    // step would take the value's upper half, 0, as a null text: 6).
    EXPECT_EQ(Estimate("%I64d%s", 5LL, "abcdefgh"), 40);
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringEstimate, ConversionsOutsideTheTableAssert)
{
    struct Case { const char* pszName; std::function<int()> estimate; int nExpected; const char* pszCondition; };
    const Case cases[] = {
        { "E", [] { return Estimate("%E|", 1.0); }, 1, "FALSE" },
        { "lone % at the end", [] { return Estimate("ab%"); }, 2, "FALSE" },
        { "I64 before s", [] { return Estimate("%I64s|", "x"); }, 1, "FALSE" },
        { "I64 at the end", [] { return Estimate("%I64"); }, 0, "FALSE" },
        { "negative width", [] { return Estimate("%*d", -5, 1); }, 32, "nWidth >= 0" },
        { "negative precision", [] { return Estimate("%.*d", -3, 1); }, 32, "nPrecision >= 0" },
    };
    for (const Case& c : cases) {
        size_t nBefore = Logged().size();
        EXPECT_EQ(c.estimate(), c.nExpected) << c.pszName;
        std::vector<std::string> lines = Logged();
        ASSERT_EQ(lines.size(), nBefore + 1) << c.pszName;
        EXPECT_EQ(lines.back(), AssertLine(c.pszCondition)) << c.pszName;
    }
}

TEST(CVelStringEstimate, StopsAtTheTerminator)
{
    // Formats in blocks of their exact size: reading past them is caught by
    // the address sanitizer build.
    for (const char* psz : { "ab%", "%", "%-", "%5.", "%I6", "a\xB0" }) {
        size_t nSize = std::strlen(psz) + 1;
        std::unique_ptr<char[]> pFormat(new char[nSize]);
        std::memcpy(pFormat.get(), psz, nSize);
        EXPECT_GE(Estimate(pFormat.get()), 0) << psz;
    }
    EXPECT_EQ(Estimate("a\xB0"), 2);
}

// ---- Format -------------------------------------------------------------------

TEST(CVelStringFormat, FormatsInTheWindowsLanguage)
{
    CVelString s;
    s.Format("Ani%d", 3);
    EXPECT_STREQ(Chars(s), "Ani3");
    s.Format("%I64d|%hs|%ls|%S|%c", -9876543210LL, "narrow", L"wide", L"W", 'z');
    EXPECT_STREQ(Chars(s), "-9876543210|narrow|wide|W|z");
    s.Format("%s", static_cast<const char*>(nullptr));
    EXPECT_STREQ(Chars(s), "(null)");
    // A zero byte from %c ends the text.
    s.Format("ab%cd", 0);
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_STREQ(Chars(s), "ab");
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringFormat, ResultsBeyondTheEstimateGrowInsteadOfBeingCut)
{
    CVelString s;
    s.Format("%*s|", -40, "ab");   // estimate 3
    EXPECT_EQ(std::string(Chars(s)), "ab" + std::string(38, ' ') + "|");
    EXPECT_EQ(s.GetLength(), 41);
    s.Format("<%E>", 1.0);         // estimate 2
    EXPECT_EQ(std::string(Chars(s)).substr(0, 12), "<1.000000E+0");
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(Chars(s))));
    EXPECT_EQ(std::string(Chars(s)).back(), '>');
    s.Format("%I32d", 123456);     // estimate 3
    EXPECT_STREQ(Chars(s), "123456");
    std::vector<std::string> lines = Logged();
    EXPECT_EQ(lines, (std::vector<std::string>{ AssertLine("nWidth >= 0"), AssertLine("FALSE"),
                                                AssertLine("FALSE") }));
}

// A conversion outside the estimate's table passes over no argument, so the
// estimate reads the following arguments out of step: a 64-bit number read as
// a text pointer must not be followed.
TEST(CVelStringFormat, TextsAfterAnUnknownConversionAreMeasuredSafely)
{
    CVelString s;
    s.Format("%lld %s", 5LL, "x");
    EXPECT_STREQ(Chars(s), "5 x");
    s.Format("%hhd|%s|%S", 7, "text", L"wide");
    EXPECT_STREQ(Chars(s), "7|text|wide");
    EXPECT_EQ(Logged(), (std::vector<std::string>{ AssertLine("FALSE"), AssertLine("FALSE") }));
}

// The string's own text as an argument is read before the old text goes:
// with room to spare (formatting in place would overwrite what it reads), with
// too little (the block that held the text is let go), and while a copy shares
// the block.
TEST(CVelStringFormat, ItsOwnTextAsAnArgumentIsReadBeforeItIsReplaced)
{
    const std::string strText(62, 'q');
    enum Room { kExact, kRoomy, kShared };
    for (Room room : {kExact, kRoomy, kShared}) {
        for (int nCase = 0; nCase < 4; ++nCase) {
            CVelString s;
            if (room == kRoomy) {
                s.GetWriteBuffer(400);
                s.CommitBuffer(0);
            }
            s = strText.c_str();
            CVelString copy;
            if (room == kShared)
                copy = s;
            const int nRoom = s.GetCapacity();
            const char* psz = Chars(s);
            std::string strExpected;
            switch (nCase) {
            case 0:   // one argument, the whole text
                s.Format("x%s", psz);
                strExpected = "x" + strText;
                break;
            case 1:   // every argument, the whole text
                s.Format("%s|%s|%s", psz, psz, psz);
                strExpected = strText + "|" + strText + "|" + strText;
                break;
            case 2:   // one argument from the middle of the text, beside others
                s.Format("%d %s %s", 7, psz + 60, "end");
                strExpected = "7 qq end";
                break;
            default:  // every argument, a short result
                s.Format("%.1s%.2s", psz, psz + 1);
                strExpected = "qqq";
                break;
            }
            SCOPED_TRACE(testing::Message() << "room " << room << ", case " << nCase);
            EXPECT_EQ(std::string(Chars(s)), strExpected);
            EXPECT_EQ(s.GetLength(), static_cast<int>(strExpected.size()));
            EXPECT_GE(s.GetCapacity(), s.GetLength());
            if (room == kRoomy) {   // the room the block had stays
                EXPECT_EQ(s.GetCapacity(), nRoom);
            }
            if (room == kShared) {
                EXPECT_EQ(std::string(Chars(copy)), strText);
            }
        }
    }
    CVelString s("abc");
    s.Format("%s%s", Chars(s), Chars(s));
    EXPECT_STREQ(Chars(s), "abcabc");
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringFormat, AFormatTheRuntimeRefusesLeavesTheStringEmpty)
{
    CVelString s("old text");
    CVelString copy(s);
    s.Format("%s%S", "x", L"\x4E2D");   // a wide character without a byte
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(Chars(s), "");
    EXPECT_STREQ(Chars(copy), "old text");
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringFormat, ResultsOf1024BytesOrMoreAreLogged)
{
    CVelString s;
    s.Format("%s", std::string(1023, 'a').c_str());
    EXPECT_EQ(s.GetLength(), 1023);
    EXPECT_TRUE(Logged().empty());

    std::string strLong = std::string(1000, 'b') + std::string(24, 'c');
    s.Format("%s", strLong.c_str());
    EXPECT_EQ(s.GetLength(), 1024);
    EXPECT_EQ(std::string(Chars(s)), strLong);
    // The log holds messages of up to 1023 bytes: the text is cut there.
    std::vector<std::string> lines = Logged();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "GetLength() >= 1024;" + strLong.substr(0, 1003));
}

TEST(CVelStringFormat, NullFormatAssertsTwiceAndLeavesTheString)
{
    CVelString s("kept");
    s.Format(nullptr);
    EXPECT_STREQ(Chars(s), "kept");
    std::string strLine = AssertLine("CVelString::IsValidString(lpszFormat)");
    EXPECT_EQ(Logged(), (std::vector<std::string>{ strLine, strLine }));
}

// ---- buffers and the assertions of the class ----------------------------------------

TEST(CVelStringBuffer, WriteBufferKeepsTheTextAndCommitMeasuresIt)
{
    CVelString s("abc");
    char* p = s.GetWriteBuffer(10);
    EXPECT_STREQ(p, "abc");
    EXPECT_EQ(s.GetCapacity(), 10);
    EXPECT_EQ(s.GetLength(), 3);
    std::strcpy(p + 3, "defghij");
    s.CommitBuffer();
    EXPECT_STREQ(Chars(s), "abcdefghij");
    EXPECT_EQ(s.GetLength(), 10);
    // A buffer written to its end without a terminator is measured to its room.
    std::memset(s.GetWriteBuffer(10), 'z', 11);
    s.CommitBuffer(-1);
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_STREQ(Chars(s), "zzzzzzzzzz");
    EXPECT_TRUE(Logged().empty());
}

TEST(CVelStringBuffer, ViolatedPreconditionsLogTheirLineAndStayInBounds)
{
    CVelString s("abcde");
    s.GetWriteBuffer(-1);
    EXPECT_STREQ(Chars(s), "abcde");
    s.CommitBuffer(100);   // beyond the room: kept to the room
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(Chars(s)[5], '\0');
    s.CommitBuffer(-7);    // before the characters: nothing
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetCapacity(), 5);
    EXPECT_EQ(Logged(), (std::vector<std::string>{ AssertLine("nMinBufLength >= 0"),
                                                   AssertLine("nNewLength <= GetData()->nAllocLength") }));
}

TEST(CVelStringBuffer, ABufferTooLargeToAllocateLeavesTheStringAsItWas)
{
    CVelString s("text");
    CVelString copy(s);
    EXPECT_EQ(s.GetWriteBuffer(INT_MAX), nullptr);
    EXPECT_STREQ(Chars(s), "text");
    EXPECT_EQ(Chars(s), Chars(copy));
    EXPECT_EQ(s.GetData()->nRefs, 2);
    EXPECT_EQ(Logged(), (std::vector<std::string>{ AssertLine("nLen <= INT_MAX-1") }));
}

TEST(CVelStringBuffer, CountsOfZeroAreReportedWhereTheyAreMet)
{
    {   // copy construction
        CVelString a("abc");
        a.GetData()->nRefs = 0;
        CVelString b(a);
        EXPECT_EQ(Chars(b), Chars(a));
        a.GetData()->nRefs = 2;
    }
    {   // a string letting go of its block
        CVelString a("abc");
        a.GetData()->nRefs = 0;
        a = CVelString("other");
        EXPECT_STREQ(Chars(a), "other");
    }
    {   // a block let go of after its text was copied
        CVelString a("abc");
        a.GetData()->nRefs = 0;
        a.GetWriteBuffer(8);
        EXPECT_STREQ(Chars(a), "abc");
        EXPECT_EQ(a.GetData()->nRefs, 1);
    }
    EXPECT_EQ(Logged(), (std::vector<std::string>{ AssertLine("stringSrc.GetData()->nRefs != 0"),
                                                   AssertLine("GetData()->nRefs != 0"),
                                                   AssertLine("pData->nRefs != 0") }));
}

TEST(CVelStringBuffer, TextHelpers)
{
    EXPECT_FALSE(CVelString::IsValidString(nullptr));
    EXPECT_TRUE(CVelString::IsValidString("x"));
    EXPECT_TRUE(CVelString::IsValidString("xyz", 2));
    EXPECT_EQ(CVelString::TextLength(nullptr), 0);
    EXPECT_EQ(CVelString::TextLength("ab\xB0\xA1"), 4);
}
