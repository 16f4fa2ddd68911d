/*
 * Checks CVelIni, a reader of sections, keys and fields in text files, by writing small files,
 * opening them and comparing what comes back. In most tests Open loads the text, NextSection finds
 * a header and gathers the lines below it, and GetTitle, GetInt, GetString and GetValue then
 * answer for that section. ReadLine and ReadFields share the cursor that NextSection moves, so the
 * order of these calls decides what each one sees. ParseText, ParseString and the two measured
 * splits work on text passed in and need no open file. Destinations are preset to marks such as 99
 * or "?", so that an untouched one can be told from one that was written, and LogMessages shows
 * what the reader reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/VelDatFile.h"
#include "base/VelIni.h"
#include "tests/common/TestSupport.h"

using testsupport::LogMessages;
using testsupport::WriteFile;

namespace {

using namespace std::string_literals;

// The text written to "t.ini" and opened.
bool OpenText(CVelIni& ini, const std::string& strText)
{
    // Each call overwrites the same file, so a test that opens several texts has the latest one on
    // disk. Tests that check the log rely on this name, because the reader's messages carry it.
    WriteFile("t.ini", strText);
    return ini.Open("t.ini");
}

// Every section of the reader as "<name>/<line count>", "-" standing for a
// name that GetTitle refuses.
std::vector<std::string> Sections(CVelIni& ini)
{
    std::vector<std::string> sections;
    // The bound is tested first, so a reader that failed to advance would end in a failed
    // comparison instead of a hang. The walk starts at the present cursor: sections already taken
    // are not listed again.
    for (int i = 0; i < 1000 && ini.NextSection(); ++i) {
        std::string strTitle;
        if (!ini.GetTitle(strTitle))
            strTitle = "-";
        sections.push_back(strTitle + "/" + std::to_string(ini.GetLineCount()));
    }
    return sections;
}

// Every line ReadLine gives from the cursor on.
std::vector<std::string> Lines(CVelIni& ini)
{
    std::vector<std::string> lines;
    std::string strLine;
    // Same bound as in Sections. Headers come back as ordinary lines here, since ReadLine does not
    // treat them apart.
    for (int i = 0; i < 1000 && ini.ReadLine(strLine); ++i)
        lines.push_back(strLine);
    return lines;
}

// The text scrambled as a ".dat" file holds it.
std::string Scrambled(std::string strText)
{
    CVelDatFile dat;
    // Scramble changes the bytes in place and keeps their number. The parameter is taken by value,
    // so the caller's plain text stays usable, for example to write a plain twin of the same file.
    dat.Scramble(reinterpret_cast<unsigned char*>(strText.data()), static_cast<int>(strText.size()));
    return strText;
}

// Whether a log message is the reader's assertion line for the condition.
bool IsAssertion(const std::string& strMessage, const std::string& strCondition)
{
    // The literal is split after \xEF because a hex escape runs on over every hex digit that
    // follows: the A of ASSERT would otherwise become part of the escape.
    const std::string strHead = "\xA1\xEF" "ASSERT(" + strCondition + ") in ";
    const std::string strTail = " line of VelGameBase\\VelIni.cpp\xA1\xEF";
    // The size test has to come first. It keeps the subtraction below from wrapping around, which
    // would make compare throw, and by using <= it demands at least one byte between head and tail
    // for the line number.
    if (strMessage.size() <= strHead.size() + strTail.size() ||
        strMessage.compare(0, strHead.size(), strHead) != 0 ||
        strMessage.compare(strMessage.size() - strTail.size(), strTail.size(), strTail) != 0)
        return false;
    // What is left between head and tail must be digits alone. The number itself is not compared,
    // so moving code in the reader's source does not break the tests.
    std::string strLine = strMessage.substr(strHead.size(), strMessage.size() - strHead.size() - strTail.size());
    return strLine.find_first_not_of("0123456789") == std::string::npos;
}

// Condition texts as they stand in the log line. They are compared byte for byte, so a change of
// spacing in the reader's condition makes IsAssertion fail.
const std::string kSectionCondition = "sizeof(m_szTitle) > nSize - 2";
const std::string kValueCondition   = "nBufSize > nSize";

} // namespace

TEST(IniSections, FollowTheHeaderAndLineRules)
{
    struct Case { const char* pszName; std::string strText; std::vector<std::string> sections; };
    // Brackets make a header when nothing but blanks follows, so "[b] ;note" counts as a second
    // line of [a]. "/x" is data because a comment needs two slashes. In the CR case the byte after
    // each CR is dropped: "[a]\rk=1\r[b]\r" reads as "[a]", "=1", "b]", which gives "a/2". The
    // case with zero bytes needs the s suffix, or the string would stop at the first one.
    const Case cases[] = {
        { "two sections", "[a]\nk=1\n[b]\nx\ny\n", { "a/1", "b/2" } },
        { "header with trailing blanks", "[a]  \t\nk=1\n", { "a/1" } },
        { "header with a note is a plain line", "[a]\n[b] ;note\nk=1\n", { "a/2" } },
        { "leading blanks before the header", "  \t[a]\nk=1\n", { "a/1" } },
        { "lines before the first header", "x=1\ny\n[a]\nk=1\n", { "a/1" } },
        { "empty name", "[]\nk=1\n", { "-/1" } },
        { "same name twice", "[a]\nk=1\n[a]\nk=2\nk=3\n", { "a/1", "a/2" } },
        { "comments and blank lines", "[a]\n; c\n  // c\n\n \t \nk=1\n/x\n;\n", { "a/2" } },
        { "brackets and blanks inside the name", "[[ a b ]]\n", { "[ a b ]/0" } },
        { "not a header", "[a\nk=1\na]\n", {} },
        { "CR LF line ends", "[a]\r\nk=1\r\n[b]\r\n", { "a/1", "b/0" } },
        { "CR only: the byte after each CR is lost", "[a]\rk=1\r[b]\r", { "a/2" } },
        { "zero bytes end lines", "[a]\0k=1\0[b]\0x"s, { "a/1", "b/1" } },
        { "no final line end", "[a]\nk=1", { "a/1" } },
        { "unterminated final header", "[a]\nk=1\n[b]", { "a/1", "b/0" } },
        { "final CR is the last byte", "[a]\nk=1\r", { "a/1" } },
        { "only blanks and comments", "  \n;x\n//y\n", {} },
    };
    for (const Case& c : cases) {
        CVelIni ini;
        ASSERT_TRUE(OpenText(ini, c.strText)) << c.pszName;
        EXPECT_EQ(Sections(ini), c.sections) << c.pszName;
        // The walk has to end at the end of the text even when it found no section, and asking
        // again has to stay false.
        EXPECT_TRUE(ini.IsEnd()) << c.pszName;
        EXPECT_FALSE(ini.NextSection()) << c.pszName;
    }
    // Stray lines, empty names and missing line ends are accepted silently; none of these cases
    // may log.
    EXPECT_TRUE(LogMessages().empty());
}

TEST(IniSections, NamesOf64BytesOrMoreAreCutAndAsserted)
{
    struct Case { size_t nName; bool bAsserted; };
    // 63 bytes is the longest name that is kept whole, 64 the first that loses a byte, and 3000 is
    // far beyond both.
    const Case cases[] = { { 63, false }, { 64, true }, { 3000, true } };
    for (const Case& c : cases) {
        std::string strName(c.nName, 'n');
        CVelIni ini;
        ASSERT_TRUE(OpenText(ini, "[" + strName + "]\nk=7\n"));
        ASSERT_TRUE(ini.NextSection());
        std::string strTitle;
        ASSERT_TRUE(ini.GetTitle(strTitle));
        // For the 63-byte name the substring is the whole name, so one expectation serves the
        // uncut and the cut cases.
        EXPECT_EQ(strTitle, strName.substr(0, 63));
        int nValue = 0;
        // Cutting the title must not disturb the section's lines: the key below the long header is
        // still found.
        EXPECT_TRUE(ini.GetInt("k", &nValue));
        EXPECT_EQ(nValue, 7);
    }
    std::vector<std::string> messages = LogMessages();
    // One message for each of the 64-byte and 3000-byte names. Asking for the title afterwards
    // adds none.
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& strMessage : messages)
        EXPECT_TRUE(IsAssertion(strMessage, kSectionCondition)) << strMessage;
}

TEST(IniSections, TitleGoesIntoBothStringTypes)
{
    CVelIni ini;
    ASSERT_TRUE(OpenText(ini, "[Fire]\n[]\n"));
    std::string str = "old";
    CVelString vstr("old");
    EXPECT_FALSE(ini.GetTitle(str));   // before any section
    ASSERT_TRUE(ini.NextSection());
    EXPECT_TRUE(ini.GetTitle(str));
    EXPECT_TRUE(ini.GetTitle(vstr));
    EXPECT_EQ(str, "Fire");
    EXPECT_STREQ(vstr.GetBuffer(), "Fire");
    ASSERT_TRUE(ini.NextSection());
    // An empty name still makes a section, so NextSection succeeds, but GetTitle refuses it and
    // leaves both strings with the title before.
    EXPECT_FALSE(ini.GetTitle(str));
    EXPECT_FALSE(ini.GetTitle(vstr));
    EXPECT_EQ(str, "Fire");
    EXPECT_STREQ(vstr.GetBuffer(), "Fire");
}

// One string takes the name of every section in turn, whether or not the
// name is as long as the one before.
TEST(IniSections, OneStringTakesEachTitleInTurn)
{
    CVelIni ini;
    ASSERT_TRUE(OpenText(ini, "[ab]\n[cd]\nk=1\n[e]\n[fgh]\n[xyz]\n[]\n[ij]\n"));
    std::string str = "??";
    std::vector<std::string> titles;
    // A refused title is recorded as "-" and the text the string still holds, so "[]" after
    // "[xyz]" gives "-xyz". The names go from two bytes to two, one, three and three, so the
    // string is refilled with equal, shorter and longer text.
    for (int i = 0; i < 20 && ini.NextSection(); ++i)
        titles.push_back(ini.GetTitle(str) ? str : "-" + str);
    EXPECT_EQ(titles, (std::vector<std::string>{ "ab", "cd", "e", "fgh", "xyz", "-xyz", "ij" }));
}

// A section's walk stops at the next header, which the next NextSection
// takes; lines read in between move the cursor past it, and the section
// after them is the next one.
TEST(IniSections, LinesReadBetweenSectionsMoveTheNextSectionOn)
{
    CVelIni ini;
    // NextSection takes [a] with x=1 and stops at "  [b]". ReadLine then hands out that header
    // without its leading blanks, leaving the cursor at y=2, so the next NextSection passes over
    // y=2 and lands on [c] with its two lines.
    ASSERT_TRUE(OpenText(ini, "[a]\nx=1\n  [b]\ny=2\n[c]\nz=3\nw=4\n[d]"));
    std::string strTitle;
    ASSERT_TRUE(ini.NextSection() && ini.GetTitle(strTitle));
    EXPECT_EQ(strTitle, "a");
    std::string strLine;
    ASSERT_TRUE(ini.ReadLine(strLine));
    EXPECT_EQ(strLine, "[b]");
    ASSERT_TRUE(ini.NextSection() && ini.GetTitle(strTitle));
    EXPECT_EQ(strTitle, "c");
    EXPECT_EQ(ini.GetLineCount(), 2);
    ASSERT_TRUE(ini.NextSection() && ini.GetTitle(strTitle));   // the final line, without a line end
    EXPECT_EQ(strTitle, "d");
    EXPECT_EQ(ini.GetLineCount(), 0);
    EXPECT_FALSE(ini.NextSection());
}

// A section of more lines than the reader first makes room for keeps every
// one, and a later, shorter section only its own.
TEST(IniSections, SectionsOfManyLinesKeepThemAll)
{
    std::string strText = "[many]\n";
    for (int i = 0; i < 100; ++i)
        strText += "k" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    strText += "[few]\nk1=w\n";
    CVelIni ini;
    ASSERT_TRUE(OpenText(ini, strText));
    ASSERT_TRUE(ini.NextSection());
    EXPECT_EQ(ini.GetLineCount(), 100);
    CVelString strValue;
    // Samples the first and last line and the lines around the 16th and 64th. Every value carries
    // its key's number, so an answer from the wrong line shows.
    for (int i : { 0, 15, 16, 17, 63, 99 }) {
        const std::string strKey = "k" + std::to_string(i);
        ASSERT_TRUE(ini.GetString(CVelString(strKey.c_str()), &strValue)) << strKey;
        EXPECT_STREQ(strValue.GetBuffer(), ("v" + std::to_string(i)).c_str());
    }
    ASSERT_TRUE(ini.NextSection());
    EXPECT_EQ(ini.GetLineCount(), 1);
    // k1 exists in both sections with different values, so "w" proves that the answer comes from
    // the present one. k99 must be gone, which shows that lines of the longer section are not left
    // over.
    EXPECT_TRUE(ini.GetString(CVelString("k1"), &strValue));
    EXPECT_STREQ(strValue.GetBuffer(), "w");
    EXPECT_FALSE(ini.GetString(CVelString("k99"), &strValue));
}

TEST(IniKeys, MatchByteForByteBeforeTheEqualsSign)
{
    struct Case { const char* pszName; std::string strText; bool bFound; std::string strValue; };
    // Spaces after = are dropped, while a tab there belongs to the value. The unterminated final
    // line follows other rules: "Title=  x" keeps its spaces, an empty value counts as found, and
    // a CR as the very last byte stays in the value. The key must be followed directly by =, and
    // the first matching line wins.
    const Case cases[] = {
        { "plain", "[s]\nTitle=x\n", true, "x" },
        { "blanks before the key, spaces after =", "[s]\n \t Title=   x\n", true, "x" },
        { "blank before =", "[s]\nTitle =x\n", false, "" },
        { "other case", "[s]\ntitle=x\n", false, "" },
        { "longer key", "[s]\nTitleX=x\n", false, "" },
        { "value starting with a tab", "[s]\nTitle=\tx\n", true, "\tx" },
        { "trailing blanks stay", "[s]\nTitle=x  \t \n", true, "x  \t " },
        { "first of two lines counts", "[s]\nTitle=a\nTitle=b\n", true, "a" },
        { "second = is value", "[s]\nTitle=x=y\n", true, "x=y" },
        { "CR LF", "[s]\r\nTitle=x\r\n", true, "x" },
        { "zero byte ends the value", "[s]\nTitle=x\0y\n"s, true, "x" },
        { "commented out", "[s]\n;Title=x\n", false, "" },
        { "before the first header", "Title=x\n[s]\n", false, "" },
        { "in the next section", "[s]\nk=1\n[t]\nTitle=x\n", false, "" },
        { "unterminated final line keeps its spaces", "[s]\nTitle=  x", true, "  x" },
        { "unterminated final line may be empty", "[s]\nTitle=", true, "" },
        { "final CR is part of the value", "[s]\nTitle=x\r", true, "x\r" },
    };
    for (const Case& c : cases) {
        CVelIni ini;
        ASSERT_TRUE(OpenText(ini, c.strText)) << c.pszName;
        ASSERT_TRUE(ini.NextSection()) << c.pszName;
        // The mark shows that a key that is not found leaves the destination as it was.
        CVelString strValue("unchanged");
        EXPECT_EQ(ini.GetString(CVelString("Title"), &strValue), c.bFound) << c.pszName;
        EXPECT_EQ(std::string(strValue.GetBuffer()), c.bFound ? c.strValue : "unchanged") << c.pszName;
    }
    EXPECT_TRUE(LogMessages().empty());
}

// Keys of one to twelve bytes, after lines whose key differs from it in one
// byte each: only the key's own line answers. A key whose text holds a zero
// byte is the key up to that byte.
TEST(IniKeys, KeysOfEveryLengthMatchOnlyTheirOwnBytes)
{
    const std::string strBytes = "abcdefghijkl";
    for (size_t nKey = 1; nKey <= strBytes.size(); ++nKey) {
        const std::string strKey = strBytes.substr(0, nKey);
        std::string strText = "[s]\n";
        // For "abc" this writes "Xbc=bad0", "aXc=bad1" and "abX=bad2" ahead of the real line. A
        // comparison that skipped one byte position would return that position's number.
        for (size_t i = 0; i < nKey; ++i) {
            std::string strOther = strKey;
            strOther[i] = 'X';
            strText += strOther + "=bad" + std::to_string(i) + "\n";
        }
        // The longer key shares every byte of the wanted one, so the reader must also see that =
        // follows at once.
        strText += strKey + "X=longer\n" + strKey + "=good\n";
        CVelIni ini;
        ASSERT_TRUE(OpenText(ini, strText));
        ASSERT_TRUE(ini.NextSection());
        CVelString strValue;
        EXPECT_TRUE(ini.GetString(CVelString(strKey.c_str()), &strValue)) << strKey;
        EXPECT_STREQ(strValue.GetBuffer(), "good") << strKey;

        for (size_t nZero = 0; nZero < nKey; ++nZero) {
            CVelString strZeroed;
            char* p = strZeroed.GetWriteBuffer(static_cast<int>(nKey));
            std::memcpy(p, strKey.data(), nKey);
            p[nZero] = '\0';
            // Committing the full length keeps the string's length at nKey although its text now
            // has a zero byte inside. Building it from a C string would drop the rest and not test
            // this.
            strZeroed.CommitBuffer(static_cast<int>(nKey));
            CVelIni cut;
            const std::string strShort = strKey.substr(0, nZero);
            // The whole key stands first, so a comparison that ignored the zero byte would answer
            // "whole". For "abc" with the zero at 2, the key is "ab" and the answer must be "cut".
            ASSERT_TRUE(OpenText(cut, "[s]\n" + strKey + "=whole\n" + strShort + "=cut\n"));
            ASSERT_TRUE(cut.NextSection());
            const bool bFound = cut.GetString(strZeroed, &strValue);
            // With the zero byte in first place the key is empty, so it is refused and logged even
            // though the file has a line that starts with =. This happens once for each key
            // length, hence the twelve messages expected at the end.
            EXPECT_EQ(bFound, nZero > 0) << strKey << " cut at " << nZero;
            if (bFound) {
                EXPECT_STREQ(strValue.GetBuffer(), "cut") << strKey << " cut at " << nZero;
            }
        }
    }
    // A key that is all zero bytes is an empty key.
    EXPECT_EQ(LogMessages(), std::vector<std::string>(12, "read t.ini key wrong!"));
}

TEST(IniKeys, ValuesOfAnyLengthEndAtTheFirstLineEnd)
{
    // Values of one to three words' length, of bytes that lie next to the line
    // ends in value (control bytes, blanks) or that have the high bit set, before
    // each kind of line end, and as the unterminated final line.
    const std::string strBytes = "\t\x0B\x0C\x01\x0E\xFF\x80\x8A\x8D\x7F a";
    // The zero byte is built by count because the literal "\0" would convert to an empty string,
    // the same as the last entry, which stands for no line end at all.
    const std::string aEnds[] = { "\n", "\r\n", std::string(1, '\0'), "" };
    for (size_t nLen = 1; nLen <= 24; ++nLen) {
        // The first byte is a plain letter, since a space right after = would be dropped and the
        // value would not come back as written.
        std::string strValue = "v";
        // A step of 7 through 12 bytes shares no factor with 12, so a long enough value meets each
        // of them. Adding nLen shifts the pattern, so that the position of each byte changes with
        // the length.
        for (size_t i = 1; i < nLen; ++i)
            strValue += strBytes[(i * 7 + nLen) % strBytes.size()];
        for (const std::string& strEnd : aEnds) {
            // The second line is added only after a real line end; without one it would become
            // part of the value of K.
            const std::string strText = "[s]\nK=" + strValue + strEnd + (strEnd.empty() ? "" : "N=1\n");
            CVelIni ini;
            ASSERT_TRUE(OpenText(ini, strText));
            ASSERT_TRUE(ini.NextSection());
            CVelString strRead;
            ASSERT_TRUE(ini.GetString(CVelString("K"), &strRead)) << nLen;
            // Taking GetLength as well as the buffer checks that the stored length agrees with the
            // bytes.
            EXPECT_EQ(std::string(strRead.GetBuffer(), strRead.GetLength()), strValue) << nLen;
            int nValue = 0;
            // Finding N proves that the reader went on at the right byte after the line end,
            // including after both bytes of CR LF.
            EXPECT_EQ(ini.GetInt("N", &nValue), !strEnd.empty()) << nLen;
            EXPECT_EQ(ini.GetLineCount(), strEnd.empty() ? 1 : 2) << nLen;
        }
    }
    EXPECT_TRUE(LogMessages().empty());
}

TEST(IniKeys, GetIntConvertsWithAtoi)
{
    struct Case { std::string strText; bool bFound; int nValue; };
    // Being found depends on the key, not on the value being a number: "N=abc" succeeds with 0. In
    // the unterminated line the spaces stay in the value, and atoi skips them.
    const Case cases[] = {
        { "[s]\nN=42\n", true, 42 },
        { "[s]\nN=   -7\n", true, -7 },
        { "[s]\nN=12abc\n", true, 12 },
        { "[s]\nN=abc\n", true, 0 },
        { "[s]\nN=  12", true, 12 },
        { "[s]\nM=1\n", false, 99 },
    };
    for (const Case& c : cases) {
        CVelIni ini;
        ASSERT_TRUE(OpenText(ini, c.strText));
        ASSERT_TRUE(ini.NextSection());
        // 99 differs from every converted value in the table, so the last case shows that a
        // missing key leaves the number alone.
        int nValue = 99;
        EXPECT_EQ(ini.GetInt("N", &nValue), c.bFound) << c.strText;
        EXPECT_EQ(nValue, c.nValue) << c.strText;
    }
}

TEST(IniKeys, ValuesAreCutToTheBuffer)
{
    std::string strLong(2000, 'v');
    CVelIni ini;
    // A and L end with a line end and Z does not. The difference matters because the two kinds of
    // line are cut in different ways: silently for the first, with an assertion for the last.
    ASSERT_TRUE(OpenText(ini, "[s]\nA=abcdef\nL=" + strLong + "\nZ=abcdef"));
    ASSERT_TRUE(ini.NextSection());

    char szBuf[1024];
    // Four bytes hold three of the value and the terminator.
    EXPECT_TRUE(ini.GetValue("A", szBuf, 4));
    EXPECT_STREQ(szBuf, "abc");
    // A size of 0, a size over 1024 and a null buffer are refused without a message; 1024 is the
    // largest size accepted.
    EXPECT_FALSE(ini.GetValue("A", szBuf, 0));
    EXPECT_FALSE(ini.GetValue("A", szBuf, 1025));
    EXPECT_FALSE(ini.GetValue("A", nullptr, 10));
    CVelString strValue;
    EXPECT_TRUE(ini.GetString(CVelString("L"), &strValue));
    // GetString has the same limit as the largest buffer, 1023 bytes and the terminator, and cuts
    // without reporting it.
    EXPECT_EQ(std::string(strValue.GetBuffer()), strLong.substr(0, 1023));
    EXPECT_TRUE(LogMessages().empty());
    // A buffer of one byte holds no value byte: the value counts as empty.
    EXPECT_FALSE(ini.GetValue("A", szBuf, 1));
    EXPECT_STREQ(szBuf, "");

    // The unterminated final line is cut to the buffer with an assertion.
    EXPECT_TRUE(ini.GetValue("Z", szBuf, 4));
    EXPECT_STREQ(szBuf, "abc");
    // Seven bytes hold "abcdef" and its terminator, so the condition 7 > 6 is met and nothing is
    // logged. The call before it had 4 > 6, which fails and gives the assertion.
    EXPECT_TRUE(ini.GetValue("Z", szBuf, 7));
    EXPECT_STREQ(szBuf, "abcdef");
    std::vector<std::string> messages = LogMessages();
    // The first message comes from the one-byte buffer, the second from cutting Z to four bytes.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "t.ini file format wrong!");
    EXPECT_TRUE(IsAssertion(messages[1], kValueCondition)) << messages[1];
}

TEST(IniKeys, LogsEmptyKeysAndEmptyValuesWithTheFileName)
{
    CVelIni ini;
    // E holds nothing but spaces, which are dropped, so its value is empty and counts as a format
    // error. T holds a tab, which is not dropped.
    ASSERT_TRUE(OpenText(ini, "[s]\nE=   \nT=\t\n"));
    ASSERT_TRUE(ini.NextSection());
    char szBuf[16] = "x";
    CVelString strValue("unchanged");
    int nValue = 5;

    // The order of these calls matters, because the log is compared as a sequence: three wrong
    // keys, then two wrong values.
    EXPECT_FALSE(ini.GetValue("", szBuf, sizeof(szBuf)));
    EXPECT_FALSE(ini.GetString(CVelString(""), &strValue));
    EXPECT_FALSE(ini.GetInt("", &nValue));
    EXPECT_FALSE(ini.GetString(CVelString("E"), &strValue));
    EXPECT_FALSE(ini.GetInt("E", &nValue));
    EXPECT_TRUE(ini.GetString(CVelString("T"), &strValue));   // a tab is a value
    // A key that is not in the section is an ordinary answer and leaves no message, unlike an
    // empty key or an empty value.
    EXPECT_FALSE(ini.GetString(CVelString("Missing"), &strValue));
    EXPECT_STREQ(strValue.GetBuffer(), "\t");
    EXPECT_EQ(nValue, 5);

    EXPECT_EQ(LogMessages(), (std::vector<std::string>{
        "read t.ini key wrong!", "read t.ini key wrong!", "read t.ini key wrong!",
        "t.ini file format wrong!", "t.ini file format wrong!" }));
}

TEST(IniKeys, AReaderWithoutTextFindsNothing)
{
    WriteFile("empty.ini", "");
    CVelIni ini;
    // An empty .ini file opens successfully, so callers can't take a true result as proof that
    // there is a section to read.
    ASSERT_TRUE(ini.Open("empty.ini"));
    char szBuf[16];
    int nValue = 3;
    std::string str;
    EXPECT_TRUE(ini.IsEnd());
    EXPECT_FALSE(ini.NextSection());
    EXPECT_EQ(ini.GetLineCount(), 0);
    EXPECT_FALSE(ini.GetValue("k", szBuf, sizeof(szBuf)));
    EXPECT_FALSE(ini.GetValue("", szBuf, sizeof(szBuf)));   // no text: not even logged
    EXPECT_FALSE(ini.GetInt("k", &nValue));
    EXPECT_FALSE(ini.ReadLine(str));
    EXPECT_FALSE(ini.ReadFields(&nValue));
    EXPECT_EQ(nValue, 3);
    EXPECT_TRUE(LogMessages().empty());
    // The getters check the key before anything else.
    EXPECT_FALSE(ini.GetInt("", &nValue));
    // GetInt logs the empty key here although GetValue above stayed silent for the same key, and
    // the message names the file that was opened.
    EXPECT_EQ(LogMessages(), std::vector<std::string>{ "read empty.ini key wrong!" });
}

TEST(IniLines, ReadLineWalksEveryDataLineFromTheCursor)
{
    CVelIni ini;
    ASSERT_TRUE(OpenText(ini, "top\n[a]\n \t k=1 \t\n; c\n\n// d\n[b]\nlast"));
    EXPECT_FALSE(ini.IsEnd());
    // Leading blanks are removed and trailing ones kept, comment lines and blank lines are passed
    // over, and the final line counts without a line end.
    EXPECT_EQ(Lines(ini), (std::vector<std::string>{ "top", "[a]", "k=1 \t", "[b]", "last" }));
    EXPECT_TRUE(ini.IsEnd());

    // After a section the cursor stands on the next header.
    CVelIni again;
    ASSERT_TRUE(OpenText(again, "top\n[a]\nk=1\n[b]\nlast\n"));
    ASSERT_TRUE(again.NextSection());
    // NextSection has passed over "top" while looking for a header and has taken k=1 into the
    // section, so reading goes on at [b].
    EXPECT_EQ(Lines(again), (std::vector<std::string>{ "[b]", "last" }));
}

TEST(IniLines, LongLinesAreCutInTheCopyButKeptWhole)
{
    std::string strLong = "k=" + std::string(5000, 'x') + "END";
    CVelIni ini;
    ASSERT_TRUE(OpenText(ini, "[s]\n" + strLong + "\nnext\n"));
    std::vector<std::string> lines = Lines(ini);
    ASSERT_EQ(lines.size(), 3u);
    // The line is 5005 bytes long and the copy is cut to 1023. The rest is dropped with it: the
    // following ReadLine gives "next", not the remaining x bytes.
    EXPECT_EQ(lines[1], strLong.substr(0, 1023));
    EXPECT_EQ(lines[2], "next");

    CVelIni sections;
    ASSERT_TRUE(OpenText(sections, "[s]\n" + strLong + "\n"));
    ASSERT_TRUE(sections.NextSection());
    char szBuf[1024];
    ASSERT_TRUE(sections.GetValue("k", szBuf, sizeof(szBuf)));
    // The value starts at byte 2 and still comes back with 1023 bytes. Had it been taken from a
    // line already cut to 1023, no more than 1021 would remain, so this shows that the section
    // keeps the line whole.
    EXPECT_EQ(std::string(szBuf), strLong.substr(2, 1023));
}

TEST(IniFields, ParseStringSplitsIntoTypedFields)
{
    // No file is opened here: splitting a given text does not depend on one.
    CVelIni ini;
    std::string strWord;
    int a = 99, b = 99, c = 99, d = 99;
    EXPECT_TRUE(ini.ParseString(CVelString("Face 48 48 -2 3"), &strWord, &a, &b, &c, &d));
    EXPECT_EQ(strWord, "Face");
    EXPECT_EQ(std::vector<int>({ a, b, c, d }), std::vector<int>({ 48, 48, -2, 3 }));

    a = b = c = d = 99;
    // Running out of fields is not a failure. The call returns true and the destinations without a
    // field, b and c, keep their marks, so callers should preset what may be missing.
    EXPECT_TRUE(ini.ParseString(CVelString("  \tWord\t 5  "), &strWord, &a, &b, &c));
    EXPECT_EQ(strWord, "Word");
    EXPECT_EQ(std::vector<int>({ a, b, c }), std::vector<int>({ 5, 99, 99 }));

    int n[10];
    for (int& x : n)
        x = -1;
    // Twelve numbers meet ten destinations; the surplus fields are ignored.
    EXPECT_TRUE(ini.ParseString(CVelString("1 2 3 4 5 6 7 8 9 10 11 12"), &n[0], &n[1], &n[2], &n[3],
                                &n[4], &n[5], &n[6], &n[7], &n[8], &n[9]));
    EXPECT_EQ(std::vector<int>(n, n + 10), std::vector<int>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));

    // The list ends at the first end marker.
    a = b = 99;
    // A bare 0 converts to the end marker, not to a destination, so &b after it gets nothing
    // although a second number is there.
    EXPECT_TRUE(ini.ParseString(CVelString("1 2 3"), &a, 0, &b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 99);

    // The two calls differ on empty text: ParseString refuses it, while ParseText refuses a null
    // pointer but takes "" as a text without fields.
    EXPECT_FALSE(ini.ParseString(CVelString(""), &a));
    EXPECT_FALSE(ini.ParseText(nullptr, &a));
    a = 99;
    EXPECT_TRUE(ini.ParseText("", &a));
    EXPECT_EQ(a, 99);
}

TEST(IniFields, FieldsEndAtWhiteSpaceAndLinesAtLineEnds)
{
    struct Case { const char* pszName; std::string strText; std::vector<std::string> fields; };
    // "?" means untouched and "" means a field was taken but empty. Vertical tab and form feed end
    // a field without being skipped as leading blanks, so "\va b" begins with an empty field. CR
    // and LF end the whole text, even when they come right after blanks.
    const Case cases[] = {
        { "blanks", " a \t b  ", { "a", "b", "?", "?" } },
        { "vertical tab and form feed separate", "a\vb\fc", { "a", "b", "c", "?" } },
        { "a field that starts with a vertical tab is empty", "\va b", { "", "a", "b", "?" } },
        { "CR ends the text", "a\rb", { "a", "?", "?", "?" } },
        { "LF ends the text", "a b\nc", { "a", "b", "?", "?" } },
        { "LF right after blanks", "a \nc", { "a", "?", "?", "?" } },
        { "nothing but blanks", " \t ", { "?", "?", "?", "?" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields(4, "?");
        CVelIni ini;
        EXPECT_TRUE(ini.ParseText(c.strText.c_str(), &fields[0], &fields[1], &fields[2], &fields[3]))
            << c.pszName;
        EXPECT_EQ(fields, c.fields) << c.pszName;
    }
}

TEST(IniFields, TypeCodesConvertOrUseTheFieldUp)
{
    // Each destination has the size its type code writes: codes 2 to 7 take integers of 64, 32 or
    // 16 bits, 8 a float, 9 a double and 10 a char array. A code paired with a smaller variable
    // would write past it.
    std::int64_t n64 = 0;
    int n1 = 0, n3 = 0, n6 = 0, n7 = 0, nAfterUnknown = 0;
    std::int16_t n4 = 0, n5 = 0;
    float f = 0;
    double d = 0;
    char szText[256] = "";
    CVelIni ini;
    EXPECT_TRUE(ini.ParseText("9000000000 -5 70000 -1 123456 -654321 1.5 -2.25 abc skipped 8",
                              CVelField(2, &n64), CVelField(3, &n1), CVelField(4, &n4),
                              CVelField(5, &n5), CVelField(6, &n6), CVelField(7, &n7),
                              CVelField(8, &f), CVelField(9, &d), CVelField(10, szText),
                              CVelField(99, &n3)));
    // The number does not fit into 32 bits, so a conversion through int would show here.
    EXPECT_EQ(n64, 9000000000LL);
    EXPECT_EQ(n1, -5);
    EXPECT_EQ(n4, 4464);   // low 16 bits of 70000
    EXPECT_EQ(n5, -1);
    EXPECT_EQ(n6, 123456);
    EXPECT_EQ(n7, -654321);
    // 1.5 and -2.25 have exact binary forms, so comparing with plain equality is sound.
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_STREQ(szText, "abc");
    // Code 99 takes the word "skipped" and writes nothing.
    EXPECT_EQ(n3, 0);

    // An unknown code and a null destination use their field up.
    CVelString vstr;
    // x goes to the null destination and y to the unknown code. Only if both use up their field do
    // z and 8 reach the string and the last number.
    EXPECT_TRUE(ini.ParseText("x y z 8", CVelField(1, nullptr), CVelField(0x55, &n3), &vstr, &nAfterUnknown));
    EXPECT_STREQ(vstr.GetBuffer(), "z");
    EXPECT_EQ(nAfterUnknown, 8);
    EXPECT_EQ(n3, 0);
}

TEST(IniFields, IntegerFieldsOfEveryShapeConvertAndEndWhereTheFieldEnds)
{
    // Short fields are read where their end is found, the others converted
    // after it: both must give the runtime's atoi and leave the next field whole.
    struct Case { const char* pszText; int nFirst; };
    // 4294967297 is 2 to the power of 32 plus 1, so its low 32 bits give 1. A lone "-" is a field
    // worth 0, and "+-1" gives 0 because one sign is accepted. "12abc" is used up to its end, so
    // that "abc" does not become the second field.
    const Case cases[] = {
        { "12 5", 12 },          { "-7 5", -7 },          { "+3\t5", 3 },
        { "123456789 5", 123456789 },                     { "1234567890 5", 1234567890 },
        { "0000000007 5", 7 },   { "4294967297 5", 1 },   { "-2147483648 5", INT32_MIN },
        { "12abc 5", 12 },       { "- 5", 0 },            { "+-1 5", 0 },
        { "9\v5", 9 },           { "1x2 5", 1 },
    };
    for (const Case& c : cases) {
        // Neither mark occurs in the table, so a destination that was skipped can't pass for a
        // converted one.
        int nFirst = -99, nSecond = -99;
        CVelIni ini;
        EXPECT_TRUE(ini.ParseText(c.pszText, &nFirst, &nSecond)) << c.pszText;
        EXPECT_EQ(nFirst, c.nFirst) << c.pszText;
        EXPECT_EQ(nSecond, 5) << c.pszText;
    }
}

TEST(IniFields, LongFieldsAndTextsAreCut)
{
    CVelIni ini;
    std::string strField;
    char szText[256];
    int n = 0;
    std::string strLong(300, 'f');
    // The stored text is cut to 255 bytes, but the field still ends at the blank. The 45 bytes
    // over must not be read as the number, so n is 7.
    EXPECT_TRUE(ini.ParseText((strLong + " 7").c_str(), &strField, &n));
    EXPECT_EQ(strField, std::string(255, 'f'));
    EXPECT_EQ(n, 7);
    // A char array destination carries no size in the call, so it needs 256 bytes: 255 of text and
    // the terminator.
    EXPECT_TRUE(ini.ParseText(strLong.c_str(), CVelField(10, szText)));
    EXPECT_EQ(std::string(szText), std::string(255, 'f'));

    // ParseString takes at most 1023 bytes: 1020 + " " + "12" of "12345".
    EXPECT_TRUE(ini.ParseString(CVelString((std::string(1020, 'a') + " 12345").c_str()), &strField, &n));
    EXPECT_EQ(n, 12);
}

// The bytes a first char-array field took, as ParseMeasuredFields gives them:
// cut to 255, ended by white space or a zero byte; untouched when no field
// reached it or it is not a char array.
TEST(IniFields, ParseMeasuredFieldsGivesTheFirstTextsLength)
{
    struct Case { const char* pszName; std::string strText; bool bCharArray; size_t nExpected; };
    const Case cases[] = {
        { "title and numbers", "Face12 64 80\n", true, 6 },
        { "blanks first", " \t Face 1\n", true, 4 },
        { "cut to 255", std::string(300, 't') + " 1\n", true, 255 },
        { "ended by a zero byte", "Fa\0ce 1\n"s, true, 2 },
        { "only blanks: untouched", "   \n", true, 99 },
        { "an int first: untouched", "12 Face\n", false, 99 },
    };
    for (const Case& c : cases) {
        CVelIni ini;
        char szTitle[256] = "";
        int n = 0;
        // The 0 closes the list, since the split gets no count of fields. With a number in first
        // place there is no text to measure, and nFirst must keep its mark.
        const CVelField aFields[] = { c.bCharArray ? CVelField(10, szTitle) : CVelField(&n), &n, 0 };
        size_t nFirst = 99;
        // The line end is not part of the text, but stands after it.
        const int nLen = static_cast<int>(c.strText.size() - 1);
        EXPECT_TRUE(ini.ParseMeasuredFields(c.strText.data(), nLen, aFields, &nFirst)) << c.pszName;
        EXPECT_EQ(nFirst, c.nExpected) << c.pszName;
        if (c.bCharArray) {
            // In the blank-only case the length stays at its mark 99 while the title is still the
            // empty string it began as, hence the 0.
            EXPECT_EQ(std::strlen(szTitle), c.nExpected == 99 ? 0 : c.nExpected) << c.pszName;
        }
    }
}

// What one split of a value left in a title and four numbers, each
// starting from a mark, and whether the split took the value.
struct TitleAndInts {
    bool        bTaken = false;
    char        szTitle[256];
    size_t      nTitle = 99;
    int         anInt[4] = {-99, -99, -99, -99};

    // Filling the whole array, not just its first byte, lets the comparison see writes anywhere in
    // it, including past the title's terminator.
    TitleAndInts() { std::memset(szTitle, '#', sizeof(szTitle)); }
    bool operator==(const TitleAndInts& other) const
    {
        // All 256 title bytes are compared, not just the text, so two splits are equal only if
        // they also left the bytes after the terminator alike.
        return bTaken == other.bTaken && std::memcmp(szTitle, other.szTitle, sizeof(szTitle)) == 0 &&
               nTitle == other.nTitle && std::memcmp(anInt, other.anInt, sizeof(anInt)) == 0;
    }
};

// A value's bytes and the split's result, escaped for a failure message.
std::string Shown(const std::string& strText)
{
    std::string str;
    // The unsigned type keeps bytes from 0x80 up from being extended with their sign, which would
    // print more than two hex digits and be cut by the small buffer.
    for (unsigned char ch : strText) {
        char sz[8];
        // Both formats accept the same argument, as the byte is passed on as an int: "%c" gives
        // one character, the other four, such as \x0B.
        std::snprintf(sz, sizeof(sz), ch >= 0x20 && ch < 0x7F ? "%c" : "\\x%02X", ch);
        str += sz;
    }
    return str;
}

// Splits the first nLen bytes of strText (a copy of its own, exactly as
// long: a read past its end is the sanitizer's to see) into a title and
// nInts numbers, by the general split or the title-and-numbers one.
TitleAndInts SplitBoth(const std::string& strText, int nLen, int nInts, bool bTitleAndInts)
{
    std::vector<char> vecText(strText.begin(), strText.end());
    TitleAndInts result;
    CVelIni ini;
    // An empty vector may or may not have a null data pointer, so null is chosen here to give both
    // splits the same input.
    const char* pText = vecText.empty() ? nullptr : vecText.data();
    if (bTitleAndInts) {
        // All four pointers are handed over whatever nInts is; the count tells the split how many
        // it may fill.
        int* const apnInt[] = {&result.anInt[0], &result.anInt[1], &result.anInt[2], &result.anInt[3]};
        result.bTaken = ini.ParseTitleAndInts(pText, nLen, result.szTitle, &result.nTitle, apnInt, nInts);
    } else {
        // Six entries leave room for the title, up to four numbers and at least one 0 as end
        // marker. A fifth number would overwrite the last marker, so nInts must not exceed 4.
        CVelField aFields[6] = {CVelField(10, result.szTitle), 0, 0, 0, 0, 0};
        for (int i = 0; i < nInts; ++i)
            aFields[i + 1] = CVelField(&result.anInt[i]);
        // nLen may be shorter than the text. The bytes after it are there to be seen, but must not
        // become part of a field.
        result.bTaken = ini.ParseMeasuredFields(pText, nLen, aFields, &result.nTitle);
    }
    return result;
}

// The values the comparison below splits: each with its line end after it
// (LF, CR or a zero byte, as the reader hands values out) unless a case
// says otherwise.
std::vector<std::string> TitleAndIntsLines()
{
    // Some literals are split after a hex escape because the next characters are hex digits too:
    // "\x01" "ce" would otherwise be read as one escape. Those with zero bytes carry the s suffix
    // to keep what follows.
    std::vector<std::string> lines = {
        "Face12 64 80 3 2", "NULL 0 0 0 0", "  \t Face1 \t 64\t80  3   2  ", "Face1", "Face1 64",
        "", "   ", "\t", "Face1 +64 -80 +-3 -+2", "T 2147483647 2147483648 -2147483648 -2147483649",
        "T 123456789 1234567890 0000000007 4294967297", "T 12abc x9 - +", "T 9\v5 6\f7 8",
        "\vFace 1 2 3 4", "\fFace 1 2 3 4", "Face1 \v 2 3 4", "Fa\x01" "ce 1 2", "Face\x1F 1 2",
        "\xC3\xE6\xBE\xDF" "12 64 80 3 2", "\xFF\xFE\xA0\x80 1 2 3 4", "T 1 2 3 4 5 6", "T 1 2 3 4 extra",
        "Fa\0ce 1 2"s, "Face 1\0 2 3"s, "Face 1 2\0"s, "\0Face 1"s, "T 1 \0 3"s,
        "T \xB3 1", "T 1\xB3 2", "T 1 2\x85 3 4",
    };
    // Titles of every length around a word's (1 to 20 bytes) and the cut
    // at 255 bytes, ended by each byte that ends a field.
    for (size_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 20, 254, 255, 256, 257, 300, 1100}) {
        // The empty entry lets the title run to the very end of the value, where the length and
        // not a byte in the text has to stop it.
        for (const char* pszEnd : {" 7 8", "\t7", "\v7", "\r", "", "\x01" "7 8"}) {
            std::string strTitle(n, 't');
            // The byte just before the end has its high bit set, so code that compares signed
            // chars or tests several bytes at once is tried at the place where the field ends.
            strTitle.back() = static_cast<char>(0xB5);
            lines.push_back(strTitle + pszEnd);
            lines.push_back("  " + strTitle + pszEnd);
        }
    }
    // Every byte value inside the title, right after it and inside a number.
    for (int ch = 0; ch < 256; ++ch) {
        const std::string strByte(1, static_cast<char>(ch));
        lines.push_back("Fa" + strByte + "ceFace 1 2");
        // The byte follows eight bytes of title, so a split that works in steps of eight would
        // meet it at the start of its second step.
        lines.push_back("Face1234" + strByte + "5 6");
        lines.push_back("T 1" + strByte + "2 3");
        lines.push_back("T " + strByte + "12 3");
    }
    return lines;
}

// The split for the selection file's title and numbers gives what the
// general split gives, byte for byte, for every value and number of fields.
TEST(IniFields, TitleAndIntsSplitsAsTheGeneralSplit)
{
    int nCompared = 0;
    for (const std::string& strLine : TitleAndIntsLines()) {
        for (const char* pszAfter : {"\n", "\r\n", "\0"}) {
            // The value, then a line end after it.
            const std::string strText = strLine + std::string(pszAfter, std::max<size_t>(1, std::strlen(pszAfter)));
            for (int nInts = 0; nInts <= 4; ++nInts) {
                // The length covers the value without the line end, which both splits can see just
                // behind it.
                const int nLen = static_cast<int>(strLine.size());
                EXPECT_EQ(SplitBoth(strText, nLen, nInts, true), SplitBoth(strText, nLen, nInts, false))
                    << Shown(strText) << " with " << nInts << " numbers";
                ++nCompared;
            }
        }
        // The value cut one byte short, so that its own last byte follows.
        if (strLine.size() > 1) {
            // "Face1 64" is split with length 7, so the 6 is in the value and the 4 stands right
            // behind it, with no line end anywhere. Both splits must handle that border alike.
            const int nShort = static_cast<int>(strLine.size() - 1);
            EXPECT_EQ(SplitBoth(strLine, nShort, 4, true), SplitBoth(strLine, nShort, 4, false))
                << Shown(strLine) << " cut by one";
        }
    }
    // Guards against the loops passing because they compared next to nothing. The 1318 values with
    // three line ends and five counts of numbers give 19770 rounds.
    EXPECT_GT(nCompared, 3000);

    // The results themselves, for a few values.
    TitleAndInts result = SplitBoth("Face12 64 -80 +3 2\n", 18, 4, true);
    EXPECT_TRUE(result.bTaken);
    EXPECT_STREQ(result.szTitle, "Face12");
    EXPECT_EQ(result.nTitle, 6u);
    EXPECT_EQ(std::vector<int>(result.anInt, result.anInt + 4), (std::vector<int>{64, -80, 3, 2}));
    // 256 letters, a blank and the 5 make 258 bytes. The last letter is dropped from the title,
    // and the number after it is still the first one found.
    result = SplitBoth(std::string(256, 'x') + " 5\n", 258, 4, true);
    EXPECT_EQ(std::string(result.szTitle), std::string(255, 'x'));
    EXPECT_EQ(result.nTitle, 255u);
    EXPECT_EQ(std::vector<int>(result.anInt, result.anInt + 4), (std::vector<int>{5, -99, -99, -99}));
    // The zero byte ends the text, not just the title, so no number is read although the length
    // reaches past it.
    result = SplitBoth("Fa\0ce 1 2\n"s, 9, 4, true);
    EXPECT_STREQ(result.szTitle, "Fa");
    EXPECT_EQ(result.anInt[0], -99);
    // Blanks alone yield no field, so the title is not even set to an empty string.
    result = SplitBoth("  \n", 2, 4, true);
    EXPECT_EQ(result.nTitle, 99u);
    EXPECT_EQ(result.szTitle[0], '#');
    // The empty text arrives as a null pointer, which the split refuses.
    EXPECT_FALSE(SplitBoth("", 0, 4, true).bTaken);
}

TEST(IniFields, ReadFieldsTakesTheNextDataLine)
{
    CVelIni ini;
    // ReadFields passes over the comment and the blank line and treats "[s]" as a line with one
    // field; it gives the header no special meaning.
    ASSERT_TRUE(OpenText(ini, "; note\n\n  one 1\n[s]\ntwo 2 extra\n"));
    std::string strWord;
    int n = 0;
    EXPECT_TRUE(ini.ReadFields(&strWord, &n));
    EXPECT_EQ(strWord, "one");
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ini.ReadFields(&strWord, &n));
    EXPECT_EQ(strWord, "[s]");
    EXPECT_TRUE(ini.ReadFields(&strWord, &n));
    EXPECT_EQ(strWord, "two");
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(ini.ReadFields(&strWord, &n));

    // ParseText in between does not move the file's cursor.
    CVelIni mixed;
    ASSERT_TRUE(OpenText(mixed, "a 1\nb 2\n"));
    // One destination takes one field, but the whole line is used up: the next ReadFields starts
    // at "b", not at the 1 that was left over.
    EXPECT_TRUE(mixed.ReadFields(&strWord));
    EXPECT_TRUE(mixed.ParseText("zz 9", &strWord, &n));
    EXPECT_TRUE(mixed.ReadFields(&strWord, &n));
    EXPECT_EQ(strWord, "b");
    EXPECT_EQ(n, 2);
}

TEST(IniOpen, TriesTheFormsOfTheExtensionTable)
{
    struct Case {
        const char*              pszName;
        bool                     bAlt;
        std::vector<std::string> files;    // on disk; ".dat" ones scrambled
        std::string              strLoaded;  // "" when Open fails
    };
    // Without alternatives a name ending in .ini, .ani or .dat is opened as it stands, in any
    // letter case. With them, .ini names try ".ini" appended, then the name itself, then ".dat"
    // appended; .ani names try themselves, then ".ini", then ".dat"; .dat names try ".ini"
    // appended, then themselves. A name without extension gets ".ini", then ".dat", and is not
    // tried bare.
    const Case cases[] = {
        { "a.ini", false, { "a.ini", "a.ini.ini", "a.ini.dat" }, "a.ini" },
        { "a.ani", false, { "a.ani", "a.ani.ini" }, "a.ani" },
        { "a.dat", false, { "a.dat", "a.dat.ini" }, "a.dat" },
        { "a.DaT", false, { "a.DaT" }, "a.DaT" },
        { "a.ini", false, { "a.ini.ini", "a.ini.dat" }, "" },
        { "a.ini", true, { "a.ini", "a.ini.ini", "a.ini.dat" }, "a.ini.ini" },
        { "a.ini", true, { "a.ini", "a.ini.dat" }, "a.ini" },
        { "a.INI", true, { "a.INI.dat" }, "a.INI.dat" },
        { "a.ani", true, { "a.ani", "a.ani.ini", "a.ani.dat" }, "a.ani" },
        { "a.ani", true, { "a.ani.ini", "a.ani.dat" }, "a.ani.ini" },
        { "a.ani", true, { "a.ani.dat" }, "a.ani.dat" },
        { "a.dat", true, { "a.dat", "a.dat.ini" }, "a.dat.ini" },
        { "a.dat", true, { "a.dat", "a.dat.dat" }, "a.dat" },
        { "a.dat", true, { "a.dat.dat" }, "" },
        { "a", true, { "a", "a.ini", "a.dat" }, "a.ini" },
        { "a", true, { "a", "a.dat" }, "a.dat" },
        { "a", true, { "a" }, "" },
        { "a.txt", true, { "a.txt", "a.txt.ini" }, "a.txt.ini" },
        { ".ini", true, { ".ini", ".ini.ini" }, ".ini.ini" },   // four bytes: no extension
    };
    for (const Case& c : cases) {
        for (const std::string& strFile : c.files) {
            // Each file has its own name as its section title, so the title read back tells which
            // file was really loaded, independently of GetFileName.
            std::string strText = "[" + strFile + "]\n";
            std::string strExt = strFile.size() > 4 ? strFile.substr(strFile.size() - 4) : "";
            // Files with these endings are unscrambled on loading, so they must be written
            // scrambled for their title to be readable.
            bool bScrambled = strExt == ".dat" || strExt == ".DaT";
            WriteFile(strFile, bScrambled ? Scrambled(strText) : strText);
        }
        CVelIni ini;
        bool bOpened = ini.Open(c.pszName, c.bAlt);
        EXPECT_EQ(bOpened, !c.strLoaded.empty()) << c.pszName << " alt " << c.bAlt;
        if (bOpened) {
            EXPECT_EQ(std::string(ini.GetFileName()), c.strLoaded) << c.pszName;
            std::string strTitle;
            EXPECT_TRUE(ini.NextSection() && ini.GetTitle(strTitle)) << c.pszName;
            EXPECT_EQ(strTitle, c.strLoaded) << c.pszName << " alt " << c.bAlt;
        }
        // The files must go before the next case, which may expect one of the same names to be
        // missing.
        for (const std::string& strFile : c.files)
            std::filesystem::remove(strFile);
    }
    EXPECT_TRUE(LogMessages().empty());
}

TEST(IniOpen, OtherExtensionsWithoutAlternativesTryNothing)
{
    // Every attempt writes its name into GetFileName: an empty name shows
    // that no file was tried, although one of that name is there.
    WriteFile("a.txt", "[a]\n");
    WriteFile("long.name", "[a]\n");
    // The names have a foreign extension or are too short to have one: four bytes such as ".ini"
    // count as a bare name.
    for (const char* pszName : { "a.txt", "long.name", "ini", ".ini", ".dat" }) {
        CVelIni ini;
        EXPECT_FALSE(ini.Open(pszName, false)) << pszName;
        EXPECT_STREQ(ini.GetFileName(), "") << pszName;
    }
    CVelIni ini;
    // Null and empty names are refused before any attempt, even with alternatives allowed.
    EXPECT_FALSE(ini.Open(nullptr, true));
    EXPECT_FALSE(ini.Open("", true));
    EXPECT_STREQ(ini.GetFileName(), "");
    // A failed attempt leaves the last name tried.
    EXPECT_FALSE(ini.Open("gone", true));
    EXPECT_STREQ(ini.GetFileName(), "gone.dat");
}

TEST(IniOpen, EmptyFilesAndNamesTooLongForTheBuffer)
{
    WriteFile("e.ini", "");
    WriteFile("e.ani", "");
    WriteFile("e.dat", "");
    for (const char* pszName : { "e.ini", "e.ani" }) {
        CVelIni ini;
        // An empty plain file is a valid text without sections, whereas the empty .dat file below
        // is refused.
        EXPECT_TRUE(ini.Open(pszName)) << pszName;
        EXPECT_TRUE(ini.IsEnd());
    }
    CVelIni dat;
    EXPECT_FALSE(dat.Open("e.dat"));
    CVelIni datAlt;
    // With alternatives "e.dat.ini" comes first, but it does not exist, so the attempt falls back
    // to the empty file and fails as before.
    EXPECT_FALSE(datAlt.Open("e.dat", true));

    // A name of 259 bytes fits the name buffer; with ".ini" appended it does
    // not, and that attempt is skipped rather than made with a cut name (the
    // cut name would be the scrambled file read as plain text).
    std::string strPath;
    // Repeating "./" lengthens the name without changing the file it means: 127 times two bytes
    // plus the five of "x.dat" make 259.
    for (int i = 0; i < 127; ++i)
        strPath += "./";
    strPath += "x.dat";
    ASSERT_EQ(strPath.size(), 259u);
    WriteFile("x.dat", Scrambled("[fit]\n"));
    // This file would win if the longer name were tried, since ".ini" appended comes first for
    // .dat names. Reading the title "fit" shows that the attempt was left out.
    WriteFile("x.dat.ini", "[long]\n");
    CVelIni fits;
    EXPECT_TRUE(fits.Open(strPath.c_str(), true));
    EXPECT_EQ(std::string(fits.GetFileName()), strPath);
    std::string strTitle;
    EXPECT_TRUE(fits.NextSection() && fits.GetTitle(strTitle));
    EXPECT_EQ(strTitle, "fit");
    CVelIni farTooLong;
    std::string strHuge(5000, 'h');
    EXPECT_FALSE(farTooLong.Open((strHuge + ".ini").c_str(), true));
    // The name kept for GetFileName is cut to the 259 bytes that fit; it is good for messages, not
    // for finding the file again.
    EXPECT_EQ(std::strlen(farTooLong.GetFileName()), 259u);
}

TEST(IniOpen, ASecondOpenReplacesTheFirstText)
{
    WriteFile("one.ini", "[one]\nk=1\n");
    WriteFile("two.ini", "[two]\nk=2\n");
    CVelIni ini;
    ASSERT_TRUE(ini.Open("one.ini"));
    ASSERT_TRUE(ini.NextSection());
    ASSERT_TRUE(ini.Open("two.ini"));
    std::string strTitle;
    // The second Open also drops the section chosen in the first text, so there is no title until
    // NextSection is called again.
    EXPECT_FALSE(ini.GetTitle(strTitle));
    EXPECT_EQ(Sections(ini), std::vector<std::string>{ "two/1" });
    EXPECT_FALSE(ini.Open("missing.ini"));
    // A failed Open does not leave the former text in place: the reader is at its end and has no
    // sections.
    EXPECT_TRUE(ini.IsEnd());
    EXPECT_FALSE(ini.NextSection());
}

TEST(IniOpen, ScrambledFilesReadLikePlainOnes)
{
    std::string strText = "top\n[Effect]\r\nTitle=fire\r\nX=-12\n[Other]\nY=3";
    WriteFile("ini/fx.dat", Scrambled(strText));
    WriteFile("ini/fx.ini", strText);
    for (const char* pszName : { "ini/fx.dat", "ini/fx.ini" }) {
        CVelIni ini;
        ASSERT_TRUE(ini.Open(pszName)) << pszName;
        ASSERT_TRUE(ini.NextSection());
        CVelString strTitle;
        int nX = 0;
        // The order of the two calls is fixed by &&: the string first takes the title "Effect" and
        // is then overwritten with the value "fire".
        EXPECT_TRUE(ini.GetTitle(strTitle) && ini.GetString(CVelString("Title"), &strTitle));
        EXPECT_STREQ(strTitle.GetBuffer(), "fire");
        EXPECT_TRUE(ini.GetInt("X", &nX));
        EXPECT_EQ(nX, -12);
        // The [Effect] section is already taken, so the list starts after it. Its one entry also
        // covers the final line without a line end.
        EXPECT_EQ(Sections(ini), (std::vector<std::string>{ "Other/1" })) << pszName;
    }
}

TEST(IniRobustness, MalformedAndUnreadableFilesNeverStopAReader)
{
    // A folder with a matching extension exists on disk but can't be read as a file, so Open has
    // to report failure.
    std::filesystem::create_directory("folder.ini");
    CVelIni folder;
    EXPECT_FALSE(folder.Open("folder.ini"));
    EXPECT_FALSE(folder.NextSection());

    // Bytes of every value, zero bytes and stray CRs included.
    std::string strJunk;
    unsigned int uState = 12345;
    for (int i = 0; i < 200000; ++i) {
        // A fixed start value gives the same bytes in every run, so a failure can be repeated. The
        // unsigned product wraps by definition, and the byte is taken from bit 16 up because the
        // low bits of such a generator repeat quickly.
        uState = uState * 1103515245u + 12345u;
        strJunk.push_back(static_cast<char>((uState >> 16) & 0xFF));
    }
    // The line end in front lets the header start a line of its own, whatever the last junk byte
    // was.
    strJunk += "\n[end]\nk=5";
    CVelIni junk;
    ASSERT_TRUE(OpenText(junk, strJunk));
    int nSections = 0;
    std::string strTitle;
    int nValue = 0;
    // The count stops a reader that keeps reporting sections without moving on; the check after
    // the loop then fails.
    while (junk.NextSection() && nSections < 100000) {
        ++nSections;
        char szBuf[64];
        junk.GetValue("k", szBuf, sizeof(szBuf));
        // GetTitle leaves the string alone when it refuses a name, so without clearing it an
        // earlier title would be checked again.
        strTitle.clear();
        junk.GetTitle(strTitle);
        EXPECT_LE(strTitle.size(), 63u);
        // Reset for the same reason: a section without k must not seem to have the value of the
        // one before.
        nValue = 0;
        junk.GetInt("k", &nValue);
    }
    EXPECT_LT(nSections, 100000);
    EXPECT_TRUE(junk.IsEnd());
    EXPECT_EQ(strTitle, "end");   // the last section found
    EXPECT_EQ(nValue, 5);
}

TEST(IniRobustness, AHundredMegabyteFileIsReadWhole)
{
    const size_t nBig = 100u * 1024u * 1024u;
    // The long line stands between two small sections, so the second can be reached only by
    // passing over all of it.
    std::string strText = "[s]\nk=1\n";
    strText.append(nBig, 'x');
    strText += "\n[t]\nk=2\n";
    WriteFile("big.ini", strText);
    // Clearing keeps the storage, so shrink_to_fit is called to ask for its release. The test then
    // need not hold its own copy while the reader loads the file.
    strText.clear();
    strText.shrink_to_fit();

    CVelIni ini;
    ASSERT_TRUE(ini.Open("big.ini"));
    int nValue = 0;
    ASSERT_TRUE(ini.NextSection());
    // The long line has no = but is still a line of the section, so it counts beside k=1.
    EXPECT_EQ(ini.GetLineCount(), 2);
    EXPECT_TRUE(ini.GetInt("k", &nValue));
    EXPECT_EQ(nValue, 1);
    ASSERT_TRUE(ini.NextSection());
    EXPECT_TRUE(ini.GetInt("k", &nValue));
    EXPECT_EQ(nValue, 2);
    EXPECT_FALSE(ini.NextSection());
    // A line of this size is not an error: nothing is cut or reported until a copy of it is asked
    // for.
    EXPECT_TRUE(LogMessages().empty());
}
