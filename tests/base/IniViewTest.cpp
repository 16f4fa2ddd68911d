#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/VelIni.h"
#include "tests/common/TestSupport.h"

using testsupport::LogMessages;
using testsupport::WriteFile;

namespace {

using namespace std::string_literals;

// What a title and four numbers read from a value hold, as one text.
struct Parsed {
    bool        bFound = false;
    bool        bParsed = false;
    // The starting values are ones the inputs don't hold, so a field left alone shows up
    // differently from one set to empty or 0.
    std::string strTitle = "unset";
    int         an[4] = {-7, -7, -7, -7};

    std::string Show() const
    {
        return std::to_string(bFound) + std::to_string(bParsed) + "|" + strTitle + "|" +
               std::to_string(an[0]) + "," + std::to_string(an[1]) + "," + std::to_string(an[2]) + "," +
               std::to_string(an[3]);
    }
};

// The key "k" of the file's first section, read with GetString and ParseString.
Parsed ReadCopied(const std::string& strText)
{
    WriteFile("t.ini", strText);
    CVelIni ini;
    Parsed parsed;
    if (!ini.Open("t.ini") || !ini.NextSection())
        return parsed;
    CVelString strValue;
    parsed.bFound = ini.GetString("k", &strValue);
    parsed.bParsed = ini.ParseString(strValue, &parsed.strTitle, &parsed.an[0], &parsed.an[1],
                                     &parsed.an[2], &parsed.an[3]);
    return parsed;
}

// The same through GetStringView and ParseMeasured.
Parsed ReadInPlace(const std::string& strText)
{
    WriteFile("t.ini", strText);
    CVelIni ini;
    Parsed parsed;
    if (!ini.Open("t.ini") || !ini.NextSection())
        return parsed;
    const char* pValue = nullptr;
    int nValue = 0;
    parsed.bFound = ini.GetStringView("k", &pValue, &nValue);
    // Without a value pValue is still null, so parsing is skipped here; ReadCopied can parse
    // regardless because its strValue is an object of its own.
    if (parsed.bFound) {
        parsed.bParsed = ini.ParseMeasured(pValue, nValue, &parsed.strTitle, &parsed.an[0], &parsed.an[1],
                                           &parsed.an[2], &parsed.an[3]);
    }
    return parsed;
}

} // namespace

// The values handed out in place give what the copies give, with the same
// messages, at every cut and line end the copies make.
TEST(IniInPlace, ValuesAndFieldsMatchTheCopies)
{
    const std::string strLong(1100, 'x');
    // The letters, "12" and both spaces fill 1019 + 1 + 2 + 1 = 1023 characters, so '3' is the
    // 1024th and '4' the 1025th.
    const std::string strNearCut = std::string(1019, 'y') + " 12 34";   // the cut falls in "34"
    const std::string strNine = "T 1 2 3 4 5 6 7 8 9 10";
    const std::vector<std::string> values = {
        "Face1 64 80 -2 3", "  Face1\t64  80", "", "   ", "\vT 5", "T\f5 6", "T 5\r6 7", "T 99999999999 -0x10 +7 08",
        strLong, strNearCut, strNine, "\xC3\xE6\xBE\xDF 1 2",
    };
    for (const std::string& strValue : values) {
        // The empty end leaves the value running up to the end of the file.
        for (const char* pszEnd : {"\n", "\r\n", ""}) {
            const std::string strText = "[s]\nother=1\nk=" + strValue + pszEnd;
            // The log keeps growing across rounds, so sizes mark each reader's share: with 4
            // before and 5 in the middle, the copies own entry 4 and the in-place reader
            // everything from 5 on.
            const size_t nLogBefore = LogMessages().size();
            const std::string strCopied = ReadCopied(strText).Show();
            const size_t nLogMiddle = LogMessages().size();
            const std::string strInPlace = ReadInPlace(strText).Show();
            const std::vector<std::string> log = LogMessages();
            const std::vector<std::string> copiedLog(log.begin() + static_cast<long>(nLogBefore),
                                                     log.begin() + static_cast<long>(nLogMiddle));
            const std::vector<std::string> inPlaceLog(log.begin() + static_cast<long>(nLogMiddle), log.end());
            EXPECT_EQ(strInPlace, strCopied) << testing::PrintToString(strText);
            EXPECT_EQ(inPlaceLog, copiedLog) << testing::PrintToString(strText);
        }
    }
}

TEST(IniInPlace, ParseStringIntoItsOwnTextReadsTheTextAsItWas)
{
    CVelIni ini;
    CVelString str("first 42 second");
    int n = 0;
    CVelString strThird;
    // Storing "first" in str before "42" and "second" are read would destroy the text they come
    // from.
    EXPECT_TRUE(ini.ParseString(str, &str, &n, &strThird));
    EXPECT_STREQ(str.GetBuffer(), "first");
    EXPECT_EQ(n, 42);
    EXPECT_STREQ(strThird.GetBuffer(), "second");
}

namespace {

// What a number read from the key "k" of the file's first section gives:
// the answer, the number (-7 when untouched) and the lines it logged.
struct ReadNumber {
    bool                     bFound = false;
    int                      nValue = -7;
    std::vector<std::string> log;

    bool operator==(const ReadNumber& other) const
    {
        return bFound == other.bFound && nValue == other.nValue && log == other.log;
    }
};

void PrintTo(const ReadNumber& r, std::ostream* pOut)
{
    *pOut << r.bFound << " " << r.nValue << " " << testing::PrintToString(r.log);
}

// Reads the number with GetInt (bInText false) or GetIntInText.
ReadNumber ReadNumberOf(const std::string& strText, const std::string& strKey, bool bInText)
{
    WriteFile("t.ini", strText);
    CVelIni ini;
    ReadNumber r;
    if (!ini.Open("t.ini") || !ini.NextSection())
        return r;
    const size_t nLogBefore = LogMessages().size();
    r.bFound = bInText ? ini.GetIntInText(strKey.data(), strKey.size(), &r.nValue)
                       : ini.GetInt(strKey, &r.nValue);
    const std::vector<std::string> log = LogMessages();
    r.log.assign(log.begin() + static_cast<long>(nLogBefore), log.end());
    return r;
}

} // namespace

// Numbers converted where they stand in the text give GetInt's answers and
// messages: blanks only (which must not run on into the next line), signs,
// overflow, empty values, every line end, the final line, and the cut at
// 1023 bytes falling inside the blanks or the digits.
TEST(IniInPlace, NumbersInTheTextMatchGetInt)
{
    const std::vector<std::string> values = {
        "", " ", "\t", "\t\v\f", "5", "-5", "+5", "  -12", "\t7", "- 3", "--3", "+", "-", "12abc",
        "5 6", "5\t", "2147483647", "2147483648", "-2147483648", "4294967297",
        "99999999999999999999", "0x10", "08", "1e3", "\xB0\xA1", "\xB0" "5", "7\x01",
        std::string(1022, ' ') + "9", std::string(1023, ' ') + "9", std::string(1020, ' ') + "1234",
        std::string(1019, '0') + "4321", std::string(1030, '1'), std::string(1100, '\t') + "8",
    };
    // What follows each value's line: digits that a conversion running past
    // the line's end would take.
    const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\r9", std::string("\0", 1), ""};
    for (const std::string& strValue : values) {
        for (const std::string& strEnd : ends) {
            const std::string strAfter = strEnd.empty() ? "" : "9\nother=3\n";
            const std::string strText = "[s]\nother=1\nk=" + strValue + strEnd + strAfter;
            EXPECT_EQ(ReadNumberOf(strText, "k", true), ReadNumberOf(strText, "k", false))
                << testing::PrintToString(strText);
        }
    }
    // The first line of the key counts; a missing key and an empty one.
    for (const char* pszText : {"[s]\nk=4\nk=5\n", "[s]\nkk=4\n", "[s]\n k = 4\n", "[s]\n"}) {
        for (const std::string& strKey : {"k"s, ""s, "kk"s, "k\0"s}) {
            EXPECT_EQ(ReadNumberOf(pszText, strKey, true), ReadNumberOf(pszText, strKey, false))
                << testing::PrintToString(std::string(pszText)) << " key " << testing::PrintToString(strKey);
        }
    }
}

TEST(IniInPlace, NumbersInTheTextWithoutADestinationOrText)
{
    WriteFile("t.ini", "[s]\nk=4\n");
    CVelIni ini;
    ASSERT_TRUE(ini.Open("t.ini") && ini.NextSection());
    EXPECT_FALSE(ini.GetIntInText("k", 1, nullptr));
    CVelIni unopened;
    int n = -7;
    const size_t nLogBefore = LogMessages().size();
    EXPECT_FALSE(unopened.GetIntInText("k", 1, &n));
    EXPECT_EQ(LogMessages().size(), nLogBefore);
    EXPECT_FALSE(unopened.GetIntInText("", 0, &n));   // GetInt's message for an empty key, even so
    EXPECT_EQ(LogMessages().size(), nLogBefore + 1);
    EXPECT_FALSE(unopened.GetInt("", &n));
    ASSERT_EQ(LogMessages().size(), nLogBefore + 2);
    EXPECT_EQ(LogMessages()[nLogBefore], LogMessages()[nLogBefore + 1]);
    EXPECT_EQ(n, -7);
}
