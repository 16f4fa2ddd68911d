// The selection index at sizes and on names the manager's other tests do not
// reach: every byte value inside a group name, names at the lookup buffer's
// edge, and tables that outgrow the index several times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "tests/common/TestSupport.h"

using testsupport::WriteFile;

namespace {

const char kSelectionFile[] = "ini/AniSelection.ini";

// The text with A-Z made upper-case and a-z lower-case swapped byte by byte.
std::string SwapCase(std::string str)
{
    for (char& ch : str) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        else if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return str;
}

// The real width of the handle for the file and title (0: no entry).
int WidthOf(const std::string& strFile, const std::string& strTitle)
{
    CMySize size = {0, 0};
    QueryMyAniMgr()->GetAni(strFile.c_str(), strTitle.c_str(), 0).GetRealSize(size);
    return size.iWidth;
}

class SelectionIndex : public testing::Test {
protected:
    void TearDown() override { DestroyVelLogic(); }
};

} // namespace

// A group name holding each byte value (other than the line ends) in its
// first and second word is found whatever the case of its letters, and a
// byte above 0x7F is never taken for a letter.
TEST_F(SelectionIndex, GroupNamesOfEveryByteMatchWhateverTheCaseOfTheirLetters)
{
    std::string strFile;
    std::vector<std::string> groups;
    for (int b = 1; b < 256; ++b) {
        if (b == '\n' || b == '\r' || (b >= 'a' && b <= 'z'))   // a-z: the same groups as A-Z
            continue;
        const char ch = static_cast<char>(b);
        groups.push_back(std::string("Ab") + ch + "cDeFgHiJk" + ch + "L.ani");
    }
    for (size_t i = 0; i < groups.size(); ++i)
        strFile += "[@" + groups[i] + "]\n[e]\nAni0=T " + std::to_string(i + 1) + " 1 0 0\n";
    WriteFile(kSelectionFile, strFile);
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(groups[i]));
        EXPECT_EQ(WidthOf("ani/" + groups[i], "T"), static_cast<int>(i + 1));
        EXPECT_EQ(WidthOf("x/" + SwapCase(groups[i]), "T"), static_cast<int>(i + 1));
    }
    // 0xC1 is 'A' with the high bit set: a group of it is not "a".
    WriteFile(kSelectionFile, "[@\xC1\xDA]\n[e]\nAni0=T 5 1 0 0\n");
    QueryMyAniMgr()->Reload();
    EXPECT_EQ(WidthOf("ani/\xC1\xDA", "T"), 5);
    EXPECT_EQ(WidthOf("ani/az", "T"), 0);
    EXPECT_EQ(WidthOf("ani/\xE1\xFA", "T"), 0);
}

// Group names of every length around a word's, up to the longest a section
// name leaves (62 bytes after the "@"); lookups longer than the lookup
// buffer's 128 bytes find nothing.
TEST_F(SelectionIndex, GroupNamesOfEveryLengthAreFound)
{
    std::string strFile;
    for (int nLen = 1; nLen <= 62; ++nLen) {
        const std::string strGroup(static_cast<size_t>(nLen), 'g');
        strFile += "[@" + strGroup + "]\n[e]\nAni0=T " + std::to_string(nLen) + " 1 0 0\n";
    }
    WriteFile(kSelectionFile, strFile);
    for (int nLen = 1; nLen <= 62; ++nLen) {
        SCOPED_TRACE(nLen);
        EXPECT_EQ(WidthOf("ani/" + std::string(static_cast<size_t>(nLen), 'G'), "T"), nLen);
    }
    for (int nLen : {127, 128, 129, 200})
        EXPECT_EQ(WidthOf("ani/" + std::string(static_cast<size_t>(nLen), 'G'), "T"), 0) << nLen;
}

// A table that outgrows the index several times keeps every key's first entry.
TEST_F(SelectionIndex, ManyEntriesKeepTheFirstEntryOfEachKey)
{
    const int nEntries = 6000;
    std::string strFile;
    for (int n = 0; n < nEntries; ++n) {
        if (n % 100 == 0)
            strFile += "[@g" + std::to_string(n / 100) + ".ani]\n";
        strFile += "[e]\nAni0=T" + std::to_string(n) + " " + std::to_string(n + 1) + " 1 0 0\n";
        // A second entry of the same key: the first one answers.
        strFile += "[e]\nAni0=T" + std::to_string(n) + " 99999 1 0 0\n";
    }
    WriteFile(kSelectionFile, strFile);
    for (int n = 0; n < nEntries; ++n) {
        ASSERT_EQ(WidthOf("ani/g" + std::to_string(n / 100) + ".ani", "T" + std::to_string(n)), n + 1) << n;
    }
    EXPECT_EQ(WidthOf("ani/g0.ani", "T100"), 0);   // the title of another group
}

// The manager keeps the last file name's group: a run of lookups of names
// that repeat, extend, shorten or recase the one before, or sit at the length
// it keeps, answers as each lookup alone would.
TEST_F(SelectionIndex, ALookupOfTheFileBeforeAnswersAsAFirstLookup)
{
    const std::string strLong59(59, 'g'), strLong60(60, 'g');   // "ani/" + 59 bytes: 63, kept; 64: not
    WriteFile(kSelectionFile, "[@g.ani]\n[e]\nAni0=T 1 1 0 0\n[@g.an]\n[e]\nAni0=T 2 1 0 0\n"
                              "[@g.anix]\n[e]\nAni0=T 3 1 0 0\n[@h.ani]\n[e]\nAni0=T 4 1 0 0\n"
                              "[@" + strLong59 + "]\n[e]\nAni0=T 5 1 0 0\n"
                              "[@" + strLong60 + "]\n[e]\nAni0=T 6 1 0 0\n");
    struct Lookup { std::string strFile; int nWidth; };
    const Lookup lookups[] = {
        { "ani/g.ani", 1 },  { "ani/g.ani", 1 },  { "ani/g.an", 2 },   { "ani/g.ani", 1 },
        { "ani/g.anix", 3 }, { "ani/g.ani", 1 },  { "ANI/G.ANI", 1 },  { "x/g.Ani", 1 },
        { "ani/h.ani", 4 },  { "", 0 },           { "ani/h.ani", 4 },  { "g.ani", 1 },
        { "ani/" + strLong59, 5 }, { "ani/" + strLong59, 5 }, { "ani/" + strLong60, 6 },
        { "ani/" + strLong60, 6 }, { "ani/" + strLong59, 5 }, { "ani/g.ani/", 0 }, { "ani/g.ani", 1 },
    };
    for (const Lookup& lookup : lookups)
        EXPECT_EQ(WidthOf(lookup.strFile, "T"), lookup.nWidth) << lookup.strFile;
}

// Entries keep their numbers in 16 bits and the rest beside them: every
// number at and beyond those bits, in entries among others that fit, in more
// than one block of entries, reads back as written, in each of its four
// fields.
TEST_F(SelectionIndex, NumbersBeyondSixteenBitsReadBackAsWritten)
{
    // A handle shows a real size only when both extents are above 0.
    const std::vector<long long> sizes = {32767, 32768, 65535, 65536, 2147483647LL, 1};
    const std::vector<long long> offsets = {32767, -32767, -32768, 32768, -32769, 65535, 65536,
                                            2147483647LL, -2147483647LL - 1, 0, -1};
    const int nEntries = 3000;
    // The numbers of entry n: an edge in one of its four fields in turn, a small
    // positive number in the others.
    auto numbers = [&](int n) {
        std::vector<long long> an(4, n % 2000 + 1);
        if (n % 3 == 0) {
            const size_t nField = static_cast<size_t>(n / 3) % 4;
            const std::vector<long long>& edges = nField < 2 ? sizes : offsets;
            an[nField] = edges[static_cast<size_t>(n / 12) % edges.size()];
        }
        return an;
    };
    std::string strFile = "[@g.ani]\n";
    for (int n = 0; n < nEntries; ++n) {
        const std::vector<long long> an = numbers(n);
        strFile += "[e]\nAni0=T" + std::to_string(n);
        for (long long v : an)
            strFile += " " + std::to_string(v);
        strFile += "\n";
    }
    WriteFile(kSelectionFile, strFile);
    for (int n = 0; n < nEntries; ++n) {
        const std::vector<long long> an = numbers(n);
        CMyAni ani = QueryMyAniMgr()->GetAni("ani/g.ani", ("T" + std::to_string(n)).c_str(), 0);
        CMySize size = {0, 0};
        ani.GetRealSize(size);
        const CMyPos pos = ani.GetOffset();
        ASSERT_EQ(std::vector<long long>({size.iWidth, size.iHeight, pos.x, pos.y}), an) << n;
    }
}
