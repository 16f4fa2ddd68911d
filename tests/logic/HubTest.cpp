// The logic hub's settings, its lifetime and the position conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <vellogic/VelLogic.h>

#include "tests/common/TestSupport.h"

#ifdef _WIN32
#include <mbctype.h>
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace {

// Gives each test a fresh hub. The hub is shared by the whole process, so m_pLogic does not own
// it: a test that ends the hub's life must query again before using the pointer.
class HubTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pLogic = QueryVelLogic();
        // A fatal failure here makes gtest skip the test body, so the tests use m_pLogic without
        // checking it.
        ASSERT_NE(m_pLogic, nullptr);
    }
    // gtest runs this after a failed SetUp as well. That works because DestroyVelLogic does
    // nothing when there is no hub.
    void TearDown() override { DestroyVelLogic(); }

    IVelLogic* m_pLogic = nullptr;
};

// Checks every setting against the values of a new hub.
void ExpectInitialSettings(IVelLogic* pLogic)
{
    EXPECT_EQ(pLogic->GetScreenMode(), 0);
    EXPECT_EQ(pLogic->GetFontSize(), 14);
    EXPECT_STREQ(pLogic->GetFontName(), "");
    EXPECT_EQ(pLogic->GetTextOption(), 0);
    EXPECT_STREQ(pLogic->GetTag(), "Default");
    EXPECT_EQ(pLogic->GetTagValue(), 2);
    // The outputs start at values that differ from the expected ones, so a getter that writes
    // nothing fails the checks below.
    int bSwitch = -7;
    unsigned long dwValue = 7;
    pLogic->GetTextStyle(&bSwitch, &dwValue);
    EXPECT_EQ(bSwitch, 0);
    EXPECT_EQ(dwValue, 0xFF000000UL);
    int nA = -7;
    int nB = -7;
    // GetMark returns the third value of SetMark and writes the first two through its pointers.
    EXPECT_EQ(pLogic->GetMark(&nA, &nB), 0);
    EXPECT_EQ(nA, 0);
    EXPECT_EQ(nB, 0);
}

// Changes every setting away from its initial value.
void ChangeEverySetting(IVelLogic* pLogic)
{
    // Each value here must differ from the one ExpectInitialSettings wants; otherwise a setting
    // left over from the old hub would go unnoticed.
    pLogic->SetScreenMode(2);
    pLogic->SetFontSize(20);
    pLogic->SetFontName("Arial");
    pLogic->SetTextOption(3);
    pLogic->SetTag("other");
    pLogic->SetTagValue(9);
    // The switch has to be on, since the value is dropped while it is off and would stay at
    // 0xFF000000.
    pLogic->SetTextStyle(1, 0x12345678UL);
    pLogic->SetMark(4, 5, 6);
}

TEST_F(HubTest, FirstQueryGivesTheInitialSettingsAndLaterQueriesTheSameHub)
{
    ExpectInitialSettings(m_pLogic);
    EXPECT_EQ(QueryVelLogic(), m_pLogic);
}

TEST_F(HubTest, DestroyThenQueryGivesANewHubWithInitialSettings)
{
    ChangeEverySetting(m_pLogic);
    DestroyVelLogic();
    DestroyVelLogic();   // without a hub: nothing happens
    // The old pointer dangles after the destroy. The settings are compared rather than the
    // addresses, because a new hub may be placed where the old one was.
    m_pLogic = QueryVelLogic();
    ASSERT_NE(m_pLogic, nullptr);
    ExpectInitialSettings(m_pLogic);
}

TEST_F(HubTest, ReleaseDestroysTheHubAndTheNextQueryMakesANewOne)
{
    ChangeEverySetting(m_pLogic);
    // Release alone ends the hub, with no DestroyVelLogic after it, so m_pLogic must be replaced
    // before its next use.
    EXPECT_EQ(m_pLogic->Release(), 0);
    m_pLogic = QueryVelLogic();
    ASSERT_NE(m_pLogic, nullptr);
    ExpectInitialSettings(m_pLogic);
}

TEST_F(HubTest, LoadGivesOne)
{
    EXPECT_EQ(m_pLogic->Load(), 1);
}

TEST_F(HubTest, ScreenModeTakesZeroToTwoAndRefusesOtherValues)
{
    // The steps run on one hub, so an expected mode depends on the steps before it: 3 and -1 leave
    // the 2 set first, INT_MIN leaves 1 and INT_MAX leaves 0.
    const struct {
        int nSet;
        int nExpected;
    } kSteps[] = {{2, 2}, {3, 2}, {-1, 2}, {1, 1}, {INT_MIN, 1}, {0, 0}, {INT_MAX, 0}, {2, 2}};
    for (const auto& step : kSteps) {
        m_pLogic->SetScreenMode(step.nSet);
        EXPECT_EQ(m_pLogic->GetScreenMode(), step.nExpected) << "after " << step.nSet;
    }
}

TEST_F(HubTest, NumericSettersStoreAnyValueAndGiveTheirArgument)
{
    // There is no range check on these settings, unlike the screen mode: negative sizes and
    // options are read back as given.
    for (int nValue : {0, -5, 99, INT_MIN}) {
        EXPECT_EQ(m_pLogic->SetFontSize(nValue), nValue);
        EXPECT_EQ(m_pLogic->GetFontSize(), nValue);
        EXPECT_EQ(m_pLogic->SetTextOption(nValue), nValue);
        EXPECT_EQ(m_pLogic->GetTextOption(), nValue);
        // For this setter and the next one the test checks just the returned argument.
        EXPECT_EQ(m_pLogic->SetChangeValue(nValue), nValue);
        EXPECT_EQ(m_pLogic->SetLogAdded(nValue), nValue);
    }
}

TEST_F(HubTest, FontNameIsCopiedAndNullOrEmptyKeepThePreviousName)
{
    char szName[16];
    std::strcpy(szName, "Song");
    m_pLogic->SetFontName(szName);
    // Overwriting the caller's buffer shows whether the hub kept the pointer: it would then read
    // "gone".
    std::strcpy(szName, "gone");
    EXPECT_STREQ(m_pLogic->GetFontName(), "Song");
    // An empty font name is ignored just as null is, whereas SetTag stores an empty text.
    m_pLogic->SetFontName("");
    m_pLogic->SetFontName(nullptr);
    EXPECT_STREQ(m_pLogic->GetFontName(), "Song");
    m_pLogic->SetFontName("\xCB\xCE\xCC\xE5");   // GBK bytes pass as they are
    EXPECT_STREQ(m_pLogic->GetFontName(), "\xCB\xCE\xCC\xE5");
}

TEST_F(HubTest, TextStyleValueChangesOnlyWhileTheSwitchIsOn)
{
    // The rows build on each other. Row three turns the switch off and brings 1, yet the value
    // stays 0x80FFFFFF from row two. The switches 5 and -1 both read back as 1, so a nonzero
    // switch is not kept as given.
    const struct {
        int           bSwitch;
        unsigned long dwValue;
        int           nExpectedSwitch;
        unsigned long dwExpectedValue;
    } kSteps[] = {
        {0, 0x80FFFFFFUL, 0, 0xFF000000UL},
        {1, 0x80FFFFFFUL, 1, 0x80FFFFFFUL},
        {0, 0x00000001UL, 0, 0x80FFFFFFUL},
        {5, 0x00000002UL, 1, 0x00000002UL},
        {-1, 0xFFFFFFFFUL, 1, 0xFFFFFFFFUL},
    };
    for (const auto& step : kSteps) {
        m_pLogic->SetTextStyle(step.bSwitch, step.dwValue);
        int bSwitch = -7;
        unsigned long dwValue = 7;
        m_pLogic->GetTextStyle(&bSwitch, &dwValue);
        EXPECT_EQ(bSwitch, step.nExpectedSwitch) << "switch " << step.bSwitch;
        EXPECT_EQ(dwValue, step.dwExpectedValue) << "switch " << step.bSwitch;
    }
}

TEST_F(HubTest, TagAcceptsEmptyTextAndKeepsItselfForNull)
{
    std::string strTag = "mine";
    m_pLogic->SetTag(strTag.c_str());
    strTag = "changed";
    EXPECT_STREQ(m_pLogic->GetTag(), "mine");
    m_pLogic->SetTag(nullptr);
    EXPECT_STREQ(m_pLogic->GetTag(), "mine");
    // Empty text is a real tag and replaces "mine"; null is the one that means no change.
    m_pLogic->SetTag("");
    EXPECT_STREQ(m_pLogic->GetTag(), "");
}

TEST_F(HubTest, TagWithItsOwnTextKeepsItsBlockSoAnEarlierPointerStaysValid)
{
    // The tag's own pointer, and an equal text elsewhere: neither replaces the
    // block that GetTag handed out.
    const std::string strTag = "a tag longer than any short string's room";
    // One start is the initial tag set again, the other a text too long for a string's built-in
    // buffer, so both ways of storing it are covered.
    for (const char* pszStart : {"Default", strTag.c_str()}) {
        m_pLogic->SetTag(pszStart);
        const char* pszHeld = m_pLogic->GetTag();
        const std::string strEqual = pszHeld;
        for (const char* pszSame : {pszHeld, strEqual.c_str()}) {
            m_pLogic->SetTag(pszSame);
            // This compares addresses, not text: the block itself must be the same one. The next
            // check reads through the held pointer, which would be freed memory if the block had
            // been replaced.
            EXPECT_EQ(m_pLogic->GetTag(), pszHeld) << pszStart;
            EXPECT_STREQ(pszHeld, pszStart);
        }
    }
    // Another text still takes the tag's place.
    m_pLogic->SetTag("other");
    // From here on pszHeld must not be read, since a different text may free or overwrite its
    // block.
    EXPECT_STREQ(m_pLogic->GetTag(), "other");
}

// Two pages of which the second cannot be read; freed with the object.
class GuardedPages {
public:
    GuardedPages()
    {
#ifdef _WIN32
        m_pch = static_cast<char*>(VirtualAlloc(nullptr, 2 * kPage, MEM_COMMIT | MEM_RESERVE,
                                                PAGE_READWRITE));
        DWORD dwOld = 0;
        if (m_pch != nullptr && !VirtualProtect(m_pch + kPage, kPage, PAGE_NOACCESS, &dwOld))
            m_pch = nullptr;
#else
        void* p = mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
        m_pch = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
        if (m_pch != nullptr && mprotect(m_pch + kPage, kPage, PROT_NONE) != 0)
            m_pch = nullptr;
#endif
    }
    ~GuardedPages()
    {
#ifdef _WIN32
        // MEM_RELEASE requires a size of 0 and gives back the whole reservation, both pages at
        // once.
        if (m_pch != nullptr)
            VirtualFree(m_pch, 0, MEM_RELEASE);
#else
        if (m_pch != nullptr)
            munmap(m_pch, 2 * kPage);
#endif
    }
    // A copy would hold the same address, and both destructors would free it.
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    // The text copied so that its terminator is the last readable byte.
    const char* AtTheEnd(const std::string& str)
    {
        // For "abc" the text starts at offset 65536 - 3 - 1 = 65532 and its terminator lies at
        // 65535; reading one byte more hits the protected page and faults. The text must be
        // shorter than kPage, and Made() must be true.
        char* pch = m_pch + kPage - str.size() - 1;
        std::memcpy(pch, str.c_str(), str.size() + 1);
        // The result points into the pages, so the next call can overwrite it and it ends with the
        // object.
        return pch;
    }
    bool Made() const { return m_pch != nullptr; }

private:
    // The protection calls work on whole system pages, so this must stay a multiple of the
    // system's page size.
    static const size_t kPage = 65536;   // a whole allocation unit on Windows
    char* m_pch = nullptr;
};

TEST_F(HubTest, TagTakesEveryTextOfOtherBytesAndReadsNoneBeyondItsEnd)
{
#ifdef _WIN32
    // A double-byte code page, where the C runtime's text compare walks
    // characters: a lone lead byte before the terminator must not end it
    // early, nor make it read past the terminator.
    _setmbcp(936);
#endif
    GuardedPages pages;
    // Must come before AtTheEnd, which computes its address from the pages without a check.
    ASSERT_TRUE(pages.Made());
    struct Case {
        const char* pszBefore;
        const char* pszText;
    };
    // In the pairs that differ, a compare that wrongly finds them equal would leave the first text
    // in place, and the check after SetTag would show it.
    const Case cases[] = {
        {"abc", "abc\x81"},        // a lone lead byte more
        {"abc\x81", "abc"},        // one less
        {"abc\x81", "abc\x81"},    // the same, its terminator at a page's end
        {"\x81\x40x", "\x81\x40y"},
        {"abc", "abd"},
        {"abc", ""},
    };
    for (const Case& c : cases) {
        m_pLogic->SetTag(c.pszBefore);
        m_pLogic->SetTag(pages.AtTheEnd(c.pszText));
        EXPECT_STREQ(m_pLogic->GetTag(), c.pszText) << c.pszBefore << " -> " << c.pszText;
        // The tag's own text from its second byte: another text in its block.
        const std::string strTag = m_pLogic->GetTag();
        // For an empty tag the second byte would lie beyond the terminator.
        if (!strTag.empty()) {
            // The argument points into the block being replaced, so the hub has to copy it before
            // that block is freed or overwritten. From "abd" the tag becomes "bd".
            m_pLogic->SetTag(m_pLogic->GetTag() + 1);
            EXPECT_EQ(m_pLogic->GetTag(), strTag.substr(1)) << c.pszText;
        }
    }
#ifdef _WIN32
    // The code page holds for the whole process, so it is set back to the system's ANSI one for
    // the tests that follow.
    _setmbcp(_MB_CP_ANSI);
#endif
}

#ifdef _WIN32
TEST_F(HubTest, TagFromAnUnreadableTextIsEmptyAndLogsNothing)
{
    // What the copy reads of it (nothing), as the tag's copy always did; the
    // text is measured before it is compared, so no assertion line is written.
    // (The hub's start has logged the missing data files already.)
    const std::vector<std::string> vecBefore = testsupport::LogLines();
    // Address 16 lies in the lowest part of the address space, which Windows keeps unmapped, so a
    // plain read there faults.
    m_pLogic->SetTag(reinterpret_cast<const char*>(uintptr_t{16}));
    EXPECT_STREQ(m_pLogic->GetTag(), "");
    // The second call meets a tag that is already empty, so here the compare finds equal texts.
    m_pLogic->SetTag(reinterpret_cast<const char*>(uintptr_t{16}));
    EXPECT_STREQ(m_pLogic->GetTag(), "");
    const std::vector<std::string> vecAfter = testsupport::LogLines();
    ASSERT_EQ(vecAfter.size(), vecBefore.size()) << vecAfter.back();
}
#endif

TEST_F(HubTest, TagValueRefusesNegativeValuesButGivesTheArgument)
{
    // The return value does not tell whether the value was taken; a caller has to read it back, as
    // the next check does.
    EXPECT_EQ(m_pLogic->SetTagValue(-1), -1);
    EXPECT_EQ(m_pLogic->GetTagValue(), 2);
    EXPECT_EQ(m_pLogic->SetTagValue(0), 0);
    EXPECT_EQ(m_pLogic->GetTagValue(), 0);
    EXPECT_EQ(m_pLogic->SetTagValue(INT_MAX), INT_MAX);
    EXPECT_EQ(m_pLogic->SetTagValue(INT_MIN), INT_MIN);
    EXPECT_EQ(m_pLogic->GetTagValue(), INT_MAX);
}

TEST_F(HubTest, ClearMarkAndResetMarkZeroOnlyTheThirdValue)
{
    int nA = 0;
    int nB = 0;
    m_pLogic->SetMark(1, 2, 3);
    EXPECT_EQ(m_pLogic->GetMark(&nA, &nB), 3);
    m_pLogic->ClearMark();
    EXPECT_EQ(m_pLogic->GetMark(&nA, &nB), 0);
    EXPECT_EQ(nA, 1);
    EXPECT_EQ(nB, 2);
    // Negative values show that ResetMark clears a third value below zero too and leaves the signs
    // of the others alone.
    m_pLogic->SetMark(-4, -5, -6);
    m_pLogic->ResetMark();
    EXPECT_EQ(m_pLogic->GetMark(&nA, &nB), 0);
    EXPECT_EQ(nA, -4);
    EXPECT_EQ(nB, -5);
}

TEST_F(HubTest, NullOutputsOfTheGettersAreSkipped)
{
    // Values unlike both the initial ones and the -7 and 7 below, so each output proves it was
    // written. The switch must be on for the value to be stored.
    m_pLogic->SetTextStyle(1, 0x80FFFFFFUL);
    m_pLogic->SetMark(1, 2, 3);
    int bSwitch = -7;
    unsigned long dwValue = 7;
    m_pLogic->GetTextStyle(&bSwitch, nullptr);
    m_pLogic->GetTextStyle(nullptr, &dwValue);
    EXPECT_EQ(bSwitch, 1);
    EXPECT_EQ(dwValue, 0x80FFFFFFUL);
    int nA = -7;
    int nB = -7;
    // The third value is returned even when one of the outputs is left out.
    EXPECT_EQ(m_pLogic->GetMark(&nA, nullptr), 3);
    EXPECT_EQ(m_pLogic->GetMark(nullptr, &nB), 3);
    EXPECT_EQ(nA, 1);
    EXPECT_EQ(nB, 2);
}

// A position before and after ScalePoint: bShrink true multiplies by 0.8, false by 1.25.
struct PointCase {
    bool   bShrink;
    CMyPos in;
    CMyPos expected;
};

TEST_F(HubTest, ScalePointInModeTwoTruncatesTowardZero)
{
    // Truncation shows on negative input: -3 * 1.25 = -3.75 gives -3, where rounding down would
    // give -4. Shrinking -1 and 1 gives -0.8 and 0.8, both 0.
    const PointCase kCases[] = {
        {false, {100, 200}, {125, 250}},
        {false, {-3, 7}, {-3, 8}},       // -3.75 and 8.75
        {true, {125, 250}, {100, 200}},
        {true, {1024, 768}, {819, 614}}, // 819.2000122 and 614.4000092
        {false, {16777219, -16777219}, {20971523, -20971523}},   // 20971523.75: no float rounding
        {true, {-1, 1}, {0, 0}},
        {false, {0, 0}, {0, 0}},
        {false, {INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}},   // held to the integer range
        // The single-precision 0.8 is 0.800000011920929: 1717986943.2, not 1717986917.6.
        {true, {INT_MAX, INT_MIN}, {1717986943, -1717986944}},
    };
    // The scaling applies in mode 2; in modes 0 and 1 these cases would come back unchanged.
    m_pLogic->SetScreenMode(2);
    for (const PointCase& c : kCases) {
        // ScalePoint changes the position in place, so it works on a copy and the case stays
        // intact for the messages.
        CMyPos pos = c.in;
        m_pLogic->ScalePoint(&pos, c.bShrink);
        EXPECT_EQ(pos.x, c.expected.x) << c.in.x << " shrink " << c.bShrink;
        EXPECT_EQ(pos.y, c.expected.y) << c.in.y << " shrink " << c.bShrink;
    }
    m_pLogic->ScalePoint(nullptr, true);
}

struct RectCase {
    bool bShrink;
    RECT in;
    RECT expected;
};

// Left and top are scaled as a point is, then right and bottom follow at the old distance. {100,
// 100, 300, 150} is 200 by 50: the origin goes to 125, 125 and the far corner to 325, 175.
TEST_F(HubTest, ScaleRectInModeTwoMovesTheOriginAndKeepsTheSize)
{
    // In the inverted case the width is 1000 - 1024 = -24 and the height 700 - 768 = -68, so the
    // far corner is 819 - 24 = 795 and 614 - 68 = 546.
    const RectCase kCases[] = {
        {false, {100, 100, 300, 150}, {125, 125, 325, 175}},
        {true, {125, 125, 325, 175}, {100, 100, 300, 150}},
        {false, {-3, 7, 10, 20}, {-3, 8, 10, 21}},
        {true, {1024, 768, 1000, 700}, {819, 614, 795, 546}},   // an inverted rectangle keeps its extent too
    };
    m_pLogic->SetScreenMode(2);
    for (const RectCase& c : kCases) {
        RECT rc = c.in;
        m_pLogic->ScaleRect(&rc, c.bShrink);
        EXPECT_EQ(rc.left, c.expected.left) << c.in.left;
        EXPECT_EQ(rc.top, c.expected.top) << c.in.top;
        EXPECT_EQ(rc.right, c.expected.right) << c.in.right;
        EXPECT_EQ(rc.bottom, c.expected.bottom) << c.in.bottom;
    }
    // A null rectangle is accepted and ignored, as a null position is.
    m_pLogic->ScaleRect(nullptr, false);
}

TEST_F(HubTest, ScalingChangesNothingInModesZeroAndOne)
{
    for (int nMode : {0, 1}) {
        m_pLogic->SetScreenMode(nMode);
        for (bool bShrink : {false, true}) {
            // Made anew for each direction: growing and then shrinking one position would take 100
            // to 125 and back to 100, hiding a wrong scaling.
            CMyPos pos{100, 200};
            m_pLogic->ScalePoint(&pos, bShrink);
            EXPECT_EQ(pos.x, 100);
            EXPECT_EQ(pos.y, 200);
            RECT rc{100, 100, 300, 150};
            m_pLogic->ScaleRect(&rc, bShrink);
            EXPECT_EQ(rc.left, 100);
            EXPECT_EQ(rc.top, 100);
            EXPECT_EQ(rc.right, 300);
            EXPECT_EQ(rc.bottom, 150);
        }
    }
}

} // namespace
