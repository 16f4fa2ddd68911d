// How the effect tables and the change list are read, seen through the
// substitutions that the stand-in host receives and the debug log.
#include "tests/effect/EffectFixture.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

using testsupport::LogMessages;
using testsupport::WriteFile;

namespace {

// Compared by content, not by address. It differs from "", which writes an empty file: an empty
// change list loads quietly, while a missing one logs an error.
const char kNoFile[] = "\x01missing";   // marks a file that a case does not write

// Both expected lists are compared whole and in order, so a case must name each host call and log
// line it causes; an empty expectedLog demands silence.
struct LoadCase {
    const char* pszName;
    int         nMode;
    const char* psz1024;     // content of "ini/My3DEffect1024.ini", or kNoFile
    const char* psz800;      // content of "ini/My3DEffect800.ini", or kNoFile
    const char* pszChange;   // content of "ini/EffectChange.ini", or kNoFile
    const char* pszAdd;      // the name added
    Lines       expectedCalls;
    Lines       expectedLog;
};

// Names a case in test output.
void PrintTo(const LoadCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Writes the file unless the case marks it missing.
void WriteUnlessMissing(const char* pszFile, const char* pszContent)
{
    // The conversion to std::string makes this a comparison of characters; comparing the two
    // pointers would depend on where the compiler puts the literals.
    if (std::string(pszContent) != kNoFile)
        WriteFile(pszFile, pszContent);
}

const LoadCase kLoadCases[] = {
    {"TitleAndOffsets", 0, "[a]\nTitle=a_sub\nOffsetX=1\nOffsetY=-2\nOffsetZ=3\n", "", "",
     "a", {"AddEffect(\"a_sub\", 5) -> 0", "SetEffectOffset(1, -2, 3, 0) -> 17001"}, {}},
    {"MissingKeysGiveEmptyTitleAndZeroOffsets", 0, "[a]\nOffsetY=7\n", "", "",
     "a", {"AddEffect(\"a\", 5) -> 0", "SetEffectOffset(0, 7, 0, 0) -> 17000"}, {}},
    {"NameDifferingInCaseIsAnotherEffect", 0, "[Fire]\nTitle=sub\n", "", "",
     "fire", {"AddEffect(\"fire\", 5) -> 0"}, {}},
    {"LinesBeforeTheFirstHeaderAndOtherKeysAreIgnored", 0,
     "Title=stray\nOffsetX=9\n[a]\nColour=red\nTitle=a_sub\n", "", "",
     "a", {"AddEffect(\"a_sub\", 5) -> 0", "SetEffectOffset(0, 0, 0, 0) -> 17000"}, {}},
    {"LaterDuplicateSectionReplacesTheEarlierWhole", 0,
     "[a]\nTitle=first\nOffsetX=1\n[a]\nTitle=second\nOffsetZ=2\n", "", "",
     "a", {"AddEffect(\"second\", 5) -> 0", "SetEffectOffset(0, 0, 2, 0) -> 17000"}, {}},
    {"EmptySectionNameStopsTheFile_SectionBeforeStays", 0,
     "[a]\nTitle=a_sub\n[]\nTitle=x\n[b]\nTitle=b_sub\n", "", "",
     "a", {"AddEffect(\"a_sub\", 5) -> 0", "SetEffectOffset(0, 0, 0, 0) -> 17000"},
     {"ini/My3DEffect1024.ini: read failed"}},
    {"EmptySectionNameStopsTheFile_SectionAfterIsNotRead", 0,
     "[a]\nTitle=a_sub\n[]\nTitle=x\n[b]\nTitle=b_sub\n", "", "",
     "b", {"AddEffect(\"b\", 5) -> 0"}, {"ini/My3DEffect1024.ini: read failed"}},
    // Tables 1 and 2 are two reads of the same file: two lines.
    {"EmptySectionNameIn800FileIsReportedForBothTables", 1, "", "[]\n[a]\nTitle=a_sub\n", "",
     "a", {"AddEffect(\"a\", 5) -> 0"},
     {"ini/My3DEffect800.ini: read failed", "ini/My3DEffect800.ini: read failed"}},
    // The reader reports an empty value itself; the field stays unset.
    {"EmptyValuesLeaveTheirFieldsUnset", 0, "[a]\nTitle=\nOffsetX=\nOffsetY=5\n", "", "",
     "a", {"AddEffect(\"a\", 5) -> 0", "SetEffectOffset(0, 5, 0, 0) -> 17000"},
     {"ini/My3DEffect1024.ini file format wrong!", "ini/My3DEffect1024.ini file format wrong!"}},
    // After a lone CR the next byte is taken as its LF: "Title" loses its T
    // and the second header its bracket.
    {"CrOnlyLineEnds_FirstSectionKeepsNoKey", 0, "[a]\rTitle=a_sub\rOffsetX=3\r[b]\rTitle=b_sub\r",
     "", "", "a", {"AddEffect(\"a\", 5) -> 0", "SetEffectOffset(0, 0, 0, 0) -> 17000"}, {}},
    {"CrOnlyLineEnds_SecondHeaderIsLost", 0, "[a]\rTitle=a_sub\rOffsetX=3\r[b]\rTitle=b_sub\r",
     "", "", "b", {"AddEffect(\"b\", 5) -> 0"}, {}},
    {"CrLfLineEndsReadNormally", 0, "[a]\r\nTitle=a_sub\r\nOffsetX=3\r\n", "", "",
     "a", {"AddEffect(\"a_sub\", 5) -> 0", "SetEffectOffset(3, 0, 0, 0) -> 17003"}, {}},
    {"MissingTableFileIsSilent", 0, kNoFile, "[a]\nTitle=a_800\n", "",
     "a", {"AddEffect(\"a\", 5) -> 0"}, {}},
    {"MissingTableFileLeavesTheOtherTablesLoaded", 1, kNoFile, "[a]\nTitle=a_800\n", "",
     "a", {"AddEffect(\"a_800\", 5) -> 0", "SetEffectOffset(0, 0, 0, 0) -> 17000"}, {}},
    {"MissingChangeListIsLoggedOnceAndTablesStillLoad", 0, "[a]\nTitle=a_sub\n", "", kNoFile,
     "a", {"AddEffect(\"a_sub\", 5) -> 0", "SetEffectOffset(0, 0, 0, 0) -> 17000"},
     {"error on open ini/EffectChange.ini."}},
    {"EmptyTableFileGivesNoEntries", 0, "", "", "", "a", {"AddEffect(\"a\", 5) -> 0"}, {}},
};

// Joins the fixture, which owns the host and the objects under test, with the case as parameter,
// as TEST_P needs both in one class.
class EffectLoadTest : public EffectTest, public testing::WithParamInterface<LoadCase> {};

// Runs one case from files to host calls: write the folder, start, choose the mode, add one name,
// then compare what the host received and what was logged.
TEST_P(EffectLoadTest, SubstitutesAndLogsAsTheFilesSay)
{
    const LoadCase& c = GetParam();
    WriteUnlessMissing("ini/My3DEffect1024.ini", c.psz1024);
    WriteUnlessMissing("ini/My3DEffect800.ini", c.psz800);
    WriteUnlessMissing("ini/EffectChange.ini", c.pszChange);
    // The files must be in place by now, because Start does the first load and the expected log
    // lines come from it.
    Start();
    // Choosing the mode after the load is enough: the load fills the tables of all modes, and the
    // mode picks the one that lookups use. Mode 0 uses the 1024 file, mode 1 the 800 file.
    m_pLogic->SetScreenMode(c.nMode);

    m_pEffect->AddEffect(c.pszAdd, 5);

    EXPECT_EQ(Calls(), c.expectedCalls);
    EXPECT_EQ(LogMessages(), c.expectedLog);
}

// The case name becomes the last part of the test name, as in
// "Files/EffectLoadTest.SubstitutesAndLogsAsTheFilesSay/TitleAndOffsets". GoogleTest wants such
// names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, EffectLoadTest, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& param) {
                             return std::string(param.param.pszName);
                         });

TEST_F(EffectTest, TablesOneAndTwoHoldTheSameEntries)
{
    WriteStandardEffectFiles();
    Start();
    // Going back to 1 after 2 shows that a switch needs no new load and leaves the tables as they
    // were.
    for (int nMode : {1, 2, 1}) {
        m_pLogic->SetScreenMode(nMode);
        m_pEffect->AddEffect("fire", 0);
        // Calls() gives what was recorded since it was last asked, so each round sees its own two
        // calls.
        Lines calls = Calls();
        ASSERT_EQ(calls.size(), 2u) << "mode " << nMode;
        // The prefixes stop before the index, which the host counts up from round to round.
        EXPECT_TRUE(calls[0].starts_with("AddEffect(\"fire_800\", 0) -> ")) << calls[0];
        EXPECT_TRUE(calls[1].starts_with("SetEffectOffset(8, -16, 24, ")) << calls[1];
    }
}

TEST_F(EffectTest, SecondLoadReplacesAndKeepsEntriesAndAMissingFileKeepsItsTable)
{
    WriteFile("ini/My3DEffect1024.ini", "[a]\nTitle=a_first\n[b]\nTitle=b_first\n");
    // An empty list, because a missing one would log an error and break the check for an empty log
    // at the end.
    WriteFile("ini/EffectChange.ini", "");
    Start();

    // The new file redefines "a" and leaves out "b". The load merges by name: "a" gets its new
    // title, while "b" keeps its entry from the first load.
    WriteFile("ini/My3DEffect1024.ini", "[a]\nTitle=a_second\n");
    EXPECT_EQ(m_pLogic->Load(), 1);
    m_pEffect->AddEffect("a", 0);
    m_pEffect->AddEffect("b", 0);
    EXPECT_EQ(Calls(), (Lines{"AddEffect(\"a_second\", 0) -> 0", "SetEffectOffset(0, 0, 0, 0) -> 17000",
                              "AddEffect(\"b_first\", 0) -> 1", "SetEffectOffset(0, 0, 0, 1) -> 17000"}));

    // With the file gone, the load leaves the table alone and logs nothing. The index is 2 because
    // the host has already handed out 0 and 1.
    std::remove("ini/My3DEffect1024.ini");
    m_pLogic->Load();
    m_pEffect->AddEffect("a", 0);
    EXPECT_EQ(Calls(), (Lines{"AddEffect(\"a_second\", 0) -> 2", "SetEffectOffset(0, 0, 0, 2) -> 17000"}));
    EXPECT_EQ(LogMessages(), Lines{});
}

TEST_F(EffectTest, ClearEmptiesTheTablesButKeepsTheChangeListAndLoadRefills)
{
    WriteStandardEffectFiles();
    Start();
    m_pLogic->Clear();
    // With its entry gone, "fire" goes out under its own name and no SetEffectOffset follows.
    m_pEffect->AddEffect("fire", 0);
    // Op3 looks up names of the change list at the host before its own call goes out, so the
    // lookups of "glow" show that the list outlived Clear.
    m_pEffect->Op3(0, 0, 0);
    EXPECT_EQ(Calls(), (Lines{"AddEffect(\"fire\", 0) -> 0", "FindEffectIndex(\"glow\") -> -1",
                              "FindEffectIndex(\"fire\") -> 0", "Op21(-1, 0, 1) -> 20999",
                              "FindEffectIndex(\"glow\") -> -1", "Op3(0, 0, 0) -> 3000"}));

    // Load alone refills the tables. The host's count goes on, hence index 1, and OffsetX=10 gives
    // 17010.
    m_pLogic->Load();
    m_pEffect->AddEffect("fire", 0);
    EXPECT_EQ(Calls(), (Lines{"AddEffect(\"fire_1024\", 0) -> 1", "SetEffectOffset(10, -20, 30, 1) -> 17010"}));
}

TEST_F(EffectTest, ChangeListIsRebuiltByEveryLoad)
{
    WriteStandardEffectFiles();
    Start();
    // The change list has no sections, so a line in brackets is a name like the others. Leading
    // blanks are dropped and trailing ones kept: "  spaced name  " becomes "spaced name  ".
    WriteFile("ini/EffectChange.ini", "[looks like a header]\n  spaced name  \n");
    m_pLogic->Load();
    m_pEffect->Op3(1, 2, 3);
    EXPECT_EQ(Calls(), (Lines{"FindEffectIndex(\"[looks like a header]\") -> -1",
                              "FindEffectIndex(\"spaced name  \") -> -1", "Op3(1, 2, 3) -> 3001"}));

    // Unlike a table, the change list does not survive the loss of its file: Op3 now reaches the
    // host without a lookup before it.
    std::remove("ini/EffectChange.ini");
    m_pLogic->Load();
    m_pEffect->Op3(1, 2, 3);
    EXPECT_EQ(Calls(), Lines{"Op3(1, 2, 3) -> 3001"});
    EXPECT_EQ(LogMessages(), Lines{"error on open ini/EffectChange.ini."});
}

TEST_F(EffectTest, StandardFilesLoadWithoutALogLine)
{
    // The baseline for the other tests: neither the start nor the standard files add a log line of
    // their own.
    WriteStandardEffectFiles();
    Start();
    EXPECT_EQ(LogMessages(), Lines{});
}

} // namespace

// Names that share their start, that differ first in a byte above 0x7F or
// where one ends: each finds its own entry, and the names between them none.
TEST_F(EffectTest, NamesSharingTheirStartOrDifferingInHighBytesFindTheirOwnEntry)
{
    // Where char is signed, a byte above 0x7F is negative: "a\xB0" sorts before "ab" by char but
    // after it by unsigned byte. Sorting one way and searching the other would miss names such as
    // these.
    const std::string aNames[] = {"ab", "a\xB0\xA1", "b", "abc", "a", "\xB0\xA2x", "a\xB0", "A", "\xB0\xA1",
                                  "a\xB1\xA1", "effect10", "effect1", "effect100"};
    std::string strTable;
    // The title carries the position in aNames, so a wrong hit shows which entry was taken: "ab"
    // has t0, "effect100" has t12.
    for (size_t i = 0; i < std::size(aNames); ++i)
        strTable += "[" + aNames[i] + "]\nTitle=t" + std::to_string(i) + "\n";
    WriteFile("ini/My3DEffect1024.ini", strTable);
    WriteFile("ini/EffectChange.ini", "");
    Start();
    for (size_t i = 0; i < std::size(aNames); ++i) {
        m_pEffect->AddEffect(aNames[i].c_str(), 0);
        Lines calls = Calls();
        ASSERT_FALSE(calls.empty()) << aNames[i];
        // The closing quote belongs to the prefix; without it, t1 would also accept t10.
        EXPECT_TRUE(calls[0].starts_with("AddEffect(\"t" + std::to_string(i) + "\", 0)")) << calls[0];
    }
    // Near misses: "aa" falls between "a" and "ab", "abcd" runs one byte past "abc", "effect" ends
    // before "effect1" does, and "B" differs from "b" in case.
    for (const char* pszMissing : {"aa", "abcd", "a\xB0\xA2", "\xB0", "c", "effect", "effect11", "B"}) {
        m_pEffect->AddEffect(pszMissing, 0);
        Lines calls = Calls();
        ASSERT_EQ(calls.size(), 1u) << pszMissing;
        EXPECT_TRUE(calls[0].starts_with(std::string("AddEffect(\"") + pszMissing + "\", 0)")) << calls[0];
    }
}

// A table of many names (lengths around the word size, shared starts, the
// byte 0x7F), with and without names holding bytes above 0x7F: every name
// finds its own entry, and names one byte longer, shorter or different find
// none, whether the lookup is decided by the names' index or by the tree.
TEST_F(EffectTest, EveryNameOfALargeTableFindsItsEntryAndItsNeighboursNone)
{
    std::vector<std::string> names;
    for (int n = 0; n < 1500; ++n)
        names.push_back("effect" + std::to_string(n));
    // Lengths 1 to 17 lie on both sides of 8 and 16 bytes. The second name ends in 0x7F, the
    // highest byte that is still ASCII; at length 1 it is that byte alone.
    for (size_t nLen = 1; nLen <= 17; ++nLen) {
        names.push_back(std::string(nLen, 'x'));
        names.push_back(std::string(nLen - 1, 'y') + '\x7F');
    }
    for (bool bHighNames : {false, true}) {
        SCOPED_TRACE(bHighNames ? "with names above 0x7F" : "ASCII names only");
        std::string strTable;
        for (size_t i = 0; i < names.size(); ++i)
            strTable += "[" + names[i] + "]\nTitle=t" + std::to_string(i) + "\n";
        // The same names are expected to give the same results in both rounds; these two extra
        // entries are there just to bring high bytes into the table.
        if (bHighNames)
            strTable += "[\xB0\xA1]\nTitle=gbk\n[effect1\xB0]\nTitle=gbk2\n";
        WriteFile("ini/My3DEffect1024.ini", strTable);
        WriteFile("ini/EffectChange.ini", "");
        Start();
        for (size_t i = 0; i < names.size(); ++i) {
            m_pEffect->AddEffect(names[i].c_str(), 0);
            Lines calls = Calls();
            // Two calls mean an entry was found: the title, then its offsets.
            ASSERT_EQ(calls.size(), 2u) << names[i];
            EXPECT_TRUE(calls[0].starts_with("AddEffect(\"t" + std::to_string(i) + "\", 0)")) << calls[0];
        }
        for (const std::string& strName : names) {
            std::string strChanged = strName;
            strChanged.back() = strChanged.back() == 'z' ? 'w' : 'z';
            for (const std::string& strMissing : {strName + "0", strName.substr(0, strName.size() - 1), strChanged}) {
                // A neighbour may itself be a name: "effect1" with "0" added is "effect10".
                // Shortening "x" leaves an empty name. Neither can serve as a missing one.
                if (std::find(names.begin(), names.end(), strMissing) != names.end() || strMissing.empty())
                    continue;
                m_pEffect->AddEffect(strMissing.c_str(), 0);
                Lines calls = Calls();
                ASSERT_EQ(calls.size(), 1u) << strMissing;
                EXPECT_TRUE(calls[0].starts_with("AddEffect(\"" + strMissing + "\", 0)")) << calls[0];
            }
        }
        // A later load keeps entries of an earlier one, so the round ends by taking everything
        // down, the effect object before the logic, and the next Start begins anew. The pointer is
        // cleared so that it does not outlast the released object.
        m_pEffect->Release();
        m_pEffect = nullptr;
        DestroyVelLogic();
    }
}
