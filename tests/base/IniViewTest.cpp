/*
 * Checks that reading a value in place gives the same result as reading it through a copy. Both
 * readers write the same text to t.ini, open it with a fresh CVelIni and flatten what they got
 * into one string, so the first test can compare results and the log messages each reader added.
 * The second test has ParseString write its first field into the very string it is parsing.
 */
#include <gtest/gtest.h>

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
