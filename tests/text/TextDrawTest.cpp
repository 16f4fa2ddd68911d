#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <vellogic/MyText.h>
#include <vellogic/VelLogic.h>

#include "standin/graphics/StandinGraphics.h"

namespace {

using Lines = std::vector<std::string>;

// Each test starts with a fresh hub (defaults: size 14, no name, option 0,
// style off) and an empty graphics journal.
class TextDraw : public testing::Test {
protected:
    // The old hub has to go before the query, or settings left by an earlier test would carry
    // over. The journal is cleared last, so whatever is written while the hub is made is not
    // counted in the test.
    void SetUp() override
    {
        DestroyVelLogic();
        m_pLogic = QueryVelLogic();
        ASSERT_NE(m_pLogic, nullptr);
        StandinGraphicsSetDefaults(kStandinFontSize, kStandinFontName);
        StandinGraphicsClear();
    }
    void TearDown() override { DestroyVelLogic(); }

    IVelLogic* m_pLogic = nullptr;
};

// The journal text of a caller's position record as the stand-in saw it.
std::string Pos(const CMyPos& pos)
{
    // The address in the text shows whether the host was given the caller's own record and not a
    // copy. The values are read when Pos runs, after the call, while the journal keeps those of
    // the call itself; a match means nothing changed them in between.
    return "pos@" + StandinGraphicsAddress(&pos) + "=(" + std::to_string(pos.x) + ", " +
           std::to_string(pos.y) + ")";
}

// The stand-in's size text of a string at a font size.
std::string Size(const char* pszString, int nFontSize)
{
    int nWidth = 0, nHeight = 0;
    StandinGraphicsMeasure(pszString, nFontSize, &nWidth, &nHeight);
    return "(" + std::to_string(nWidth) + ", " + std::to_string(nHeight) + ")";
}

// The arguments differ from one another as far as possible, so that two swapped ones show up in
// the journal line.
TEST_F(TextDraw, EachFunctionMakesOneHostCallWithItsArgumentsInOrder)
{
    // The drawing calls below pass 999 as their own option; 33 in the journal proves that the
    // hub's value replaces it.
    m_pLogic->SetTextOption(33);
    m_pLogic->SetFontName("HubFont");
    CMyPos pos = {5, 6};
    int nIconStore = 0;
    // Only the address of the icon matters here: it is passed on and printed. The int behind it
    // just gives a valid one to cast.
    IDataIcon* pIcon = reinterpret_cast<IDataIcon*>(&nIconStore);

    // Style 2 is neither off nor the style that makes the hub step in, so it and its parameter
    // 0x44 must arrive as given.
    CMySize size = MyShowStringEx(10, -20, 0x80112233, "abcd", "Arial", 16, 999,
                                  static_cast<RENDER_TEXT_STYLE>(2), 0x44, pos);
    EXPECT_EQ(size.iWidth, 32);
    EXPECT_EQ(size.iHeight, 16);
    MyShowTString(1, 2, 0xFF000001, "t", "Tahoma", 9, 999, RENDER_TEXT_PLAIN, 7, pos);
    // The null font name falls back to the hub's "HubFont", while the size 11 is the caller's own.
    size = MyShowGUIStringEx(3, 4, 0x7F000000, "gui", nullptr, 11, 999,
                             static_cast<RENDER_TEXT_STYLE>(2), 0x55, pos);
    EXPECT_EQ(size.iWidth, 18);
    size = MyShowEmotionStringEx(7, 8, 0x01020304, "emo", pIcon, "Emo", 20, 999, 100, -200, 300,
                                 static_cast<RENDER_TEXT_STYLE>(2), 0x66, pos);
    EXPECT_EQ(size.iHeight, 20);
    // This function takes no icon or option; the host still gets a null icon and 0 for its last
    // two arguments.
    size = MyCalcuTextExtent("calc", "Calc", 13);
    EXPECT_EQ(size.iWidth, 28);
    EXPECT_EQ(size.iHeight, 13);

    // Comparing the whole list also rules out extra host calls, such as a question for the default
    // font when the caller or the hub has already given one.
    EXPECT_EQ(StandinGraphicsJournal(),
              (Lines{"ShowStringEx(10, -20, 0x80112233, \"abcd\", \"Arial\", 16, 33, 2, 0x00000044, " +
                         Pos(pos) + ") -> " + Size("abcd", 16),
                     "ShowTString(1, 2, 0xFF000001, \"t\", \"Tahoma\", 9, 33, 0, 0x00000007, " +
                         Pos(pos) + ")",
                     "ShowStringEx(3, 4, 0x7F000000, \"gui\", \"HubFont\", 11, 33, 2, 0x00000055, " +
                         Pos(pos) + ") -> " + Size("gui", 11),
                     "ShowEmotionStringEx(7, 8, 0x01020304, \"emo\", icon@" +
                         StandinGraphicsAddress(pIcon) + ", \"Emo\", 20, 33, 100, -200, 300, 2, " +
                         "0x00000066, " + Pos(pos) + ") -> " + Size("emo", 20),
                     "CalcuTextExtent(\"calc\", \"Calc\", 13, icon@" +
                         StandinGraphicsAddress(nullptr) + ", 0) -> " + Size("calc", 13)}));
    EXPECT_EQ(pos.x, 5);
    EXPECT_EQ(pos.y, 6);
}

// The rule looks at the top byte alone: when it is 0 it becomes 0xFF, so 0x00123456 turns into
// 0xFF123456. An alpha of 1 already counts as given, and 0x01FFFFFF stays as it is.
TEST_F(TextDraw, ColourWithoutAlphaBecomesOpaqueAndAnyOtherPassesUnchanged)
{
    struct Case {
        unsigned long dwIn;
        const char*   pszHost;
    };
    const Case kCases[] = {
        {0x00123456, "0xFF123456"}, {0x00000000, "0xFF000000"}, {0x80123456, "0x80123456"},
        {0xFF000000, "0xFF000000"}, {0x01FFFFFF, "0x01FFFFFF"},
    };
    CMyPos pos = {0, 0};
    for (const Case& c : kCases) {
        StandinGraphicsClear();
        MyShowStringEx(0, 0, c.dwIn, "x", "F", 10, 0, RENDER_TEXT_PLAIN, 0, pos);
        MyShowTString(0, 0, c.dwIn, "x", "F", 10, 0, RENDER_TEXT_PLAIN, 0, pos);
        MyShowGUIStringEx(0, 0, c.dwIn, "x", "F", 10, 0, RENDER_TEXT_PLAIN, 0, pos);
        MyShowEmotionStringEx(0, 0, c.dwIn, "x", nullptr, "F", 10, 0, 0, 0, 0,
                              RENDER_TEXT_PLAIN, 0, pos);
        Lines lines = StandinGraphicsJournal();
        // With a font name and a size given, no default is asked for, so four drawing calls make
        // exactly four lines.
        ASSERT_EQ(lines.size(), 4u);
        for (const std::string& line : lines)
            EXPECT_NE(line.find(std::string("(0, 0, ") + c.pszHost + ", \"x\""), std::string::npos)
                << std::hex << c.dwIn << ": " << line;
    }
}

// Size and name are settled separately. A size of 0 or less, or a null or empty name, passes the
// choice on from the caller to the hub and then to the host. With 7 and no name anywhere, only
// GetDefaultFontName is asked.
TEST_F(TextDraw, FontSizeAndNameComeFromTheCallerElseTheHubElseTheHostLibrary)
{
    struct Case {
        int         nFontSize;
        int         nHubSize;
        const char* pszFont;
        const char* pszHubName;     // null: the hub keeps its empty name
        Lines       expected;       // the host calls, CalcuTextExtent's abbreviated to its font
    };
    const Case kCases[] = {
        {12, 20, "Arial", "HubFont", {"\"Arial\", 12"}},
        {0, 20, nullptr, "HubFont", {"\"HubFont\", 20"}},
        {-1, 20, "", "HubFont", {"\"HubFont\", 20"}},
        {0, 0, nullptr, nullptr,
         {"GetFontSize() -> 9", "GetDefaultFontName() -> \"HostFont\"", "\"HostFont\", 9"}},
        {-3, -5, "", nullptr, {"GetFontSize() -> 9", "GetDefaultFontName() -> \"HostFont\"",
                               "\"HostFont\", 9"}},
        {7, 0, nullptr, nullptr, {"GetDefaultFontName() -> \"HostFont\"", "\"HostFont\", 7"}},
        {0, 0, "Mine", "HubFont", {"GetFontSize() -> 9", "\"Mine\", 9"}},
    };
    StandinGraphicsSetDefaults(9, "HostFont");
    for (const Case& c : kCases) {
        // A null pszHubName relies on the empty name of a new hub, so a hub that served the case
        // before cannot be kept.
        DestroyVelLogic();
        IVelLogic* pLogic = QueryVelLogic();
        ASSERT_NE(pLogic, nullptr);
        pLogic->SetFontSize(c.nHubSize);
        if (c.pszHubName != nullptr)
            pLogic->SetFontName(c.pszHubName);
        StandinGraphicsClear();
        MyCalcuTextExtent("ab", c.pszFont, c.nFontSize);
        Lines lines = StandinGraphicsJournal();
        ASSERT_EQ(lines.size(), c.expected.size()) << c.nFontSize << " " << c.nHubSize;
        // Stops before the last line, which is compared by its beginning only. Writing i + 1 <
        // size avoids the unsigned wrap that size - 1 would give for an empty list.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i], c.expected[i]);
        // rfind with position 0 matches at the start of the line or not at all. What follows
        // "icon@", the address and the measured size, is left out of the comparison.
        EXPECT_EQ(lines.back().rfind("CalcuTextExtent(\"ab\", " + c.expected.back() + ", icon@", 0),
                  0u)
            << lines.back();
    }
}

// Guards the largest size against any arithmetic on its way to the host.
TEST_F(TextDraw, AHubFontSizeOfIntMaxReachesTheHostAsItIs)
{
    m_pLogic->SetFontSize(INT_MAX);
    CMyPos pos = {0, 0};
    const CMySize one = MyShowStringEx(0, 0, 0xFF000000, "a", nullptr, 0, 0, RENDER_TEXT_PLAIN,
                                       0, pos);
    // Half of 2147483647 rounded up is 1073741824, which is 1 << 30. Two such characters would
    // need 2147483648, one more than an int holds.
    EXPECT_EQ(one.iWidth, 1 << 30);
    EXPECT_EQ(one.iHeight, INT_MAX);
    const CMySize two = MyShowStringEx(0, 0, 0xFF000000, "ab", nullptr, 0, 0, RENDER_TEXT_PLAIN,
                                       0, pos);
    EXPECT_EQ(two.iWidth, INT_MAX);   // the stand-in's measure saturates
}

TEST_F(TextDraw, TheDrawingFunctionsShareTheFontRulesAndTheHubOption)
{
    // A hub size of 0 and a hub without a name force both lookups, so four functions make 4 * 3 =
    // 12 lines: size, name, then the drawing call.
    m_pLogic->SetFontSize(0);
    m_pLogic->SetTextOption(-4);
    StandinGraphicsSetDefaults(9, "HostFont");
    CMyPos pos = {0, 0};
    MyShowStringEx(0, 0, 0xFF000000, "s", nullptr, 0, 5, RENDER_TEXT_PLAIN, 0, pos);
    MyShowTString(0, 0, 0xFF000000, "s", "", -1, 5, RENDER_TEXT_PLAIN, 0, pos);
    MyShowGUIStringEx(0, 0, 0xFF000000, "s", nullptr, 0, 5, RENDER_TEXT_PLAIN, 0, pos);
    MyShowEmotionStringEx(0, 0, 0xFF000000, "s", nullptr, nullptr, 0, 5, 0, 0, 0,
                          RENDER_TEXT_PLAIN, 0, pos);
    Lines lines = StandinGraphicsJournal();
    ASSERT_EQ(lines.size(), 12u);
    for (size_t i = 0; i < lines.size(); i += 3) {
        EXPECT_EQ(lines[i], "GetFontSize() -> 9");
        EXPECT_EQ(lines[i + 1], "GetDefaultFontName() -> \"HostFont\"");
        // -4 is the hub's option and not the caller's 5. The 0 after it is the style in three of
        // the functions and the first of the extra numbers in the emotion one.
        EXPECT_NE(lines[i + 2].find("\"HostFont\", 9, -4, 0, "), std::string::npos) << lines[i + 2];
    }
}

// The style rule: which functions apply it, and what the host and the caller see.
TEST_F(TextDraw, StyleOneTakesTheHubStyleInTheGuiAndEmotionFunctionsOnly)
{
    // One style combination, with what the host must receive and where the caller's position must
    // end up.
    struct Case {
        const char*   pszName;
        int           eStyle;
        int           bHubSwitch;
        int           nHostStyle;
        unsigned long dwHostParam;
        CMyPos        posAfter;
    };
    const Case kCases[] = {
        {"style 1, hub off", 1, 0, 0, 0x80FFFFFF, {3, 4}},
        {"style 1, hub on", 1, 1, 1, 0x12345678, {1, 1}},
        {"style 2, hub on", 2, 1, 2, 0x99, {3, 4}},
        {"style 0, hub on", 0, 1, 0, 0x99, {3, 4}},
    };
    for (const Case& c : kCases) {
        // The hub's value is 0x80FFFFFF; switching off keeps it, switching on sets it.
        m_pLogic->SetTextStyle(1, 0x80FFFFFF);
        // With the switch off, the value from the line before stays: style 1 then reaches the host
        // as style 0 with 0x80FFFFFF. With it on, the host gets style 1 with 0x12345678 and the
        // position becomes (1, 1).
        m_pLogic->SetTextStyle(c.bHubSwitch, 0x12345678);
        for (int bEmotion = 0; bEmotion < 2; ++bEmotion) {
            StandinGraphicsClear();
            CMyPos pos = {3, 4};
            RENDER_TEXT_STYLE eStyle = static_cast<RENDER_TEXT_STYLE>(c.eStyle);
            if (bEmotion)
                MyShowEmotionStringEx(0, 0, 0xFF000000, "s", nullptr, "F", 10, 0, 0, 0, 0, eStyle,
                                      0x99, pos);
            else
                MyShowGUIStringEx(0, 0, 0xFF000000, "s", "F", 10, 0, eStyle, 0x99, pos);
            Lines lines = StandinGraphicsJournal();
            ASSERT_EQ(lines.size(), 1u);
            char szTail[64];
            // The number is padded to eight digits as in the journal, so 0x99 is looked for as
            // 0x00000099.
            std::snprintf(szTail, sizeof(szTail), ", %d, 0x%08lX, ", c.nHostStyle, c.dwHostParam);
            // The host saw the caller's own record, already holding its final value.
            EXPECT_NE(lines[0].find(szTail + Pos(pos) + ")"), std::string::npos)
                << c.pszName << (bEmotion ? " emotion: " : " gui: ") << lines[0];
            EXPECT_EQ(pos.x, c.posAfter.x) << c.pszName;
            EXPECT_EQ(pos.y, c.posAfter.y) << c.pszName;
        }
    }
}

TEST_F(TextDraw, ShowStringExAndShowTStringNeverConsultTheHubStyle)
{
    // The hub style is switched on with a value other than the caller's 0x99, so taking it over
    // would show in the line and would move the position to (1, 1).
    m_pLogic->SetTextStyle(1, 0x12345678);
    CMyPos pos = {3, 4};
    MyShowStringEx(0, 0, 0xFF000000, "s", "F", 10, 0, RENDER_TEXT_STYLED, 0x99, pos);
    MyShowTString(0, 0, 0xFF000000, "s", "F", 10, 0, RENDER_TEXT_STYLED, 0x99, pos);
    Lines lines = StandinGraphicsJournal();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find(", 1, 0x00000099, " + Pos(pos) + ")"), std::string::npos) << line;
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(pos.y, 4);
}

TEST_F(TextDraw, NullTextGoesToTheHostUnchanged)
{
    CMyPos pos = {0, 0};
    CMySize size = MyShowStringEx(0, 0, 0xFF000000, nullptr, "F", 10, 0, RENDER_TEXT_PLAIN, 0, pos);
    EXPECT_EQ(size.iWidth, 0);
    size = MyCalcuTextExtent(nullptr, "F", 10);
    EXPECT_EQ(size.iHeight, 0);
    Lines lines = StandinGraphicsJournal();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("ShowStringEx(0, 0, 0xFF000000, null, ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("CalcuTextExtent(null, ", 0), 0u);
}

} // namespace
