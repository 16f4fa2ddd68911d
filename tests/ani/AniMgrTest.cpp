// The animation manager as the host reaches it: QueryMyAniMgr, the hub's
// screen mode, Load and Clear, and the selection file "ini/AniSelection.ini".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "standin/data/StandinData.h"
#include "tests/common/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using testsupport::LogMessages;
using testsupport::WriteFile;

const char kSelectionFile[] = "ini/AniSelection.ini";

// Selection text shared by several tests. A section starting with @ opens a group named after an
// animation file; the sections after it are entries, whose Ani0 and Ani1 lines give title, width,
// height and x, y offset for screen modes 0 and 1. The entries cover the odd cases: a NULL title,
// zero extents, a missing column, too few or too many fields, and a repeated title.
const char kFaces[] =
    "[@PlayerFace.Ani]\n"
    "[Face1]\n"
    "Ani0=Face1 64 80 1 2\n"
    "Ani1=Face1s 48 60 0 -2\n"
    "Ani2=Face1w 50 50 7 7\n"
    "[Face2]\n"
    "Ani0=Face2 64 80 1 2\n"
    "Ani1=NULL 0 0 0 0\n"
    "[Face3]\n"
    "Ani0=Face3 64 80 1 2\n"
    "Ani1=Face3s 0 0 5 5\n"
    "[Face4]\n"
    "Ani0=Face4 64 80 1 2\n"
    "Ani1=Face4s 0 30 6 6\n"
    "[Face5]\n"
    "Ani0=Face5 64 80 1 2\n"
    "[Face6]\n"
    "Ani0=Face6 64 80 1 2\n"
    "Ani1=Face6s\t10\n"
    "[Face1 again]\n"
    "Ani0=Face1 1 1 9 9\n"
    "[@SUB/Walk.ANI]\n"
    "note=group lines are not read\n"
    "[w]\n"
    "Ani0=Walk 20 10 -1 -1 extra fields 5\n"
    "[@wardkinface.ani]\n"
    "[f]\n"
    "Ani0=Face12 30 30 2 2\n"
    "[@NpcFace.Ani]\n"
    "[f]\n"
    "Ani0=Face-3 31 31 3 3\n";

// What a handle carries, as the host can see it.
struct Seen {
    int     bRealSize;
    CMySize sizeReal;
    CMyPos  posOffset;
};

// Returns the real size (when it counts) and the offset of a handle.
Seen SeenOf(CMyAni ani)
{
    Seen seen = {0, {0, 0}, ani.GetOffset()};
    seen.bRealSize = ani.GetRealSize(seen.sizeReal);
    return seen;
}

// Returns the journal line of a query that the stand-in did not hold.
std::string MissedQuery(const std::string& strFile, const std::string& strTitle, int nData)
{
    return "QueryAni(\"" + strFile + "\", \"" + strTitle + "\", " + std::to_string(nData) +
           ", 30000) -> null";
}

// The size is compared only when it should count, so callers may pass {} for sizeReal when
// bRealSize is 0. The offset is compared either way, as an entry can carry an offset without a
// counting size.
void ExpectSeen(const Seen& seen, int bRealSize, CMySize sizeReal, CMyPos posOffset)
{
    EXPECT_EQ(seen.bRealSize, bRealSize);
    if (bRealSize) {
        EXPECT_EQ(seen.sizeReal.iWidth, sizeReal.iWidth);
        EXPECT_EQ(seen.sizeReal.iHeight, sizeReal.iHeight);
    }
    EXPECT_EQ(seen.posOffset.x, posOffset.x);
    EXPECT_EQ(seen.posOffset.y, posOffset.y);
}

// The hub reads the selection file when it is made, so the file must be written before the first
// QueryMyAniMgr. TearDown destroys the hub; otherwise the next test would get the old manager with
// its old entries.
class AniMgr : public testing::Test {
protected:
    // The hub also loads the effect store, whose change list is logged when
    // missing: an empty one keeps the log to the manager's own lines.
    void SetUp() override { WriteFile("ini/EffectChange.ini", ""); }
    void TearDown() override { DestroyVelLogic(); }

    // Writes the selection file and makes the hub, which reads it.
    IMyAniMgr* Start(const std::string& strSelection)
    {
        WriteFile(kSelectionFile, strSelection);
        IMyAniMgr* pMgr = QueryMyAniMgr();
        StandinDataJournal().Clear();
        return pMgr;
    }
};

TEST_F(AniMgr, QueryMakesTheHubOnceAndDestroyEndsTheManager)
{
    IMyAniMgr* pMgr = Start("");
    ASSERT_NE(pMgr, nullptr);
    EXPECT_EQ(QueryMyAniMgr(), pMgr);
    DestroyVelLogic();
    // A new hub comes with a new manager that read the file again.
    WriteFile(kSelectionFile, "[@a.ani]\n[e]\nAni0=T 4 4 1 1\n");
    // pMgr is dead after DestroyVelLogic and must not be used. The two pointers are not compared,
    // since a new manager may land at the old address; the entry found below shows that the new
    // file was read.
    IMyAniMgr* pNext = QueryMyAniMgr();
    ASSERT_NE(pNext, nullptr);
    ExpectSeen(SeenOf(pNext->GetAni("x/a.ani", "T", 0)), 1, {4, 4}, {1, 1});
}

// The part up to the first slash is cut, the rest is compared with the group names without regard
// to case, and the title is compared exactly. So ani/sub/walk.ani becomes sub/walk.ani and finds
// [@SUB/Walk.ANI], while sub/walk.ani becomes walk.ani and finds nothing.
TEST_F(AniMgr, LookupCutsTheFirstDirectoryAndIgnoresTheCaseOfTheGroupOnly)
{
    IMyAniMgr* pMgr = Start(kFaces);
    struct Case {
        const char* pszFile;
        const char* pszTitle;
        bool        bFound;
        CMySize     sizeReal;
        CMyPos      posOffset;
    };
    const Case cases[] = {
        {"ani/PlayerFace.Ani", "Face1", true, {64, 80}, {1, 2}},   // the first of two entries
        {"ANI/PLAYERFACE.ANI", "Face1", true, {64, 80}, {1, 2}},
        {"data/playerface.ani", "Face2", true, {64, 80}, {1, 2}},
        {"PlayerFace.Ani", "Face1", true, {64, 80}, {1, 2}},       // no directory: whole name
        {"ani/PlayerFace.Ani", "face1", false, {}, {}},            // titles keep their case
        {"x/ani/PlayerFace.Ani", "Face1", false, {}, {}},          // only the first part is cut
        {"ani/sub/walk.ani", "Walk", true, {20, 10}, {-1, -1}},
        {"sub/walk.ani", "Walk", false, {}, {}},
        {"ani/PlayerFace.Ani", "Walk", false, {}, {}},             // title of another group
        {"ani/PlayerFace.Ani", "", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszFile) + " " + c.pszTitle);
        CMyAni ani = pMgr->GetAni(c.pszFile, c.pszTitle, 7);
        EXPECT_EQ(ani.IsValid(), 0);
        ExpectSeen(SeenOf(ani), c.bFound ? 1 : 0, c.sizeReal, c.posOffset);
        // The host is asked in every case, with the file name as given.
        EXPECT_EQ(StandinDataJournal().Take(), (Lines{MissedQuery(c.pszFile, c.pszTitle, 7)}));
    }
    EXPECT_TRUE(LogMessages().empty());
}

// Mode 1 takes title, size and offset from Ani1. A NULL or missing title falls back to the title
// asked for, and a size of 0 x 0 brings in the size and offset of Ani0. When just one extent is 0,
// as in 0 x 30 or 10 x 0, the column's own values stay, so the handle has no counting size but
// does take the column's offset.
TEST_F(AniMgr, EachScreenModeUsesItsColumnWithModeZeroGeometryForZeroExtents)
{
    IMyAniMgr* pMgr = Start(kFaces);
    struct Case {
        int         nScreenMode;
        const char* pszTitle;
        const char* pszAsked;
        int         bRealSize;
        CMySize     sizeReal;
        CMyPos      posOffset;
    };
    const Case cases[] = {
        {0, "Face1", "Face1", 1, {64, 80}, {1, 2}},
        {1, "Face1", "Face1s", 1, {48, 60}, {0, -2}},
        {2, "Face1", "Face1s", 1, {48, 60}, {0, -2}},   // mode 2 selects the mode-1 column
        {1, "Face2", "Face2", 1, {64, 80}, {1, 2}},     // NULL keeps the title
        {1, "Face3", "Face3s", 1, {64, 80}, {1, 2}},    // 0 x 0: all of mode 0's geometry
        {1, "Face4", "Face4s", 0, {}, {6, 6}},          // 0 x 30 is kept, with its offset
        {1, "Face5", "Face5", 1, {64, 80}, {1, 2}},     // no key: empty title, 0 x 0
        {1, "Face6", "Face6s", 0, {}, {0, 0}},          // 10 x 0 from two fields
        {1, "Other", "Other", 0, {}, {0, 0}},
        {3, "Face1", "Face1s", 1, {48, 60}, {0, -2}},   // refused by the hub: mode 1 stays
        {0, "Face4", "Face4", 1, {64, 80}, {1, 2}},
    };
    // The rows share one hub and their order matters: mode 3 is refused, so its row depends on the
    // mode 1 set by the rows before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nScreenMode) + " " + c.pszTitle);
        QueryVelLogic()->SetScreenMode(c.nScreenMode);
        ExpectSeen(SeenOf(pMgr->GetAni("ani/PlayerFace.Ani", c.pszTitle, 1)), c.bRealSize,
                   c.sizeReal, c.posOffset);
        EXPECT_EQ(StandinDataJournal().Take(),
                  (Lines{MissedQuery("ani/PlayerFace.Ani", c.pszAsked, 1)}));
    }
}

TEST_F(AniMgr, HandlesForwardTheHostObjectWithTheChosenSizeAndOffset)
{
    IMyAniMgr* pMgr = Start(kFaces);
    const CMySize frames[] = {{100, 100}};
    // The host has Face1s and not Face1, so a valid handle proves that the mode-1 title was
    // queried.
    StandinAddAni("ani/PlayerFace.Ani", "Face1s", frames, 1);
    QueryVelLogic()->SetScreenMode(1);
    CMyAni ani = pMgr->GetAni("ani/PlayerFace.Ani", "Face1", 4);
    QueryVelLogic()->SetScreenMode(0);   // the handle keeps what it was given
    ASSERT_EQ(ani.IsValid(), 1);
    EXPECT_EQ(ani.Show(0, 100, 100, 1, 2), 1);
    EXPECT_EQ(ani.ShowEx(0, 10, 10, 3, 4, 5), 1);
    EXPECT_EQ(StandinDataJournal().Take(),
              (Lines{"QueryAni(\"ani/PlayerFace.Ani\", \"Face1s\", 4, 30000) -> "
                     "ani/PlayerFace.Ani:Face1s",
                     "ani/PlayerFace.Ani:Face1s.Show(0, 100, 98, 1, 2) -> 1",
                     "ani/PlayerFace.Ani:Face1s.ShowEx(0, 10, 8, {0, 0, 48, 60}, 3, 4, 5, 0) -> 1"}));
}

// A null file or title is caught before the host query: the handle comes back empty and one
// assertion line is logged per call.
TEST_F(AniMgr, NullNamesLogTheAssertionAndAskNobody)
{
    IMyAniMgr* pMgr = Start(kFaces);
    const char* names[][2] = {{nullptr, "Face1"}, {"ani/PlayerFace.Ani", nullptr}, {nullptr, nullptr}};
    for (const auto& name : names) {
        CMyAni ani = pMgr->GetAni(name[0], name[1], 0);
        ExpectSeen(SeenOf(ani), 0, {}, {0, 0});
        EXPECT_EQ(ani.IsValid(), 0);
    }
    EXPECT_TRUE(StandinDataJournal().Take().empty());
    Lines messages = LogMessages();
    ASSERT_EQ(messages.size(), 3u);
    // The literal is split because A is a hex digit: joined up, the compiler would read it as part
    // of the \xEF escape.
    const std::string strHead = "\xA1\xEF" "ASSERT(NULL != pszFileName && NULL != pszTitle) in ";
    const std::string strTail = "MyAni.cpp\xA1\xEF";
    for (const std::string& strMessage : messages) {
        ASSERT_GT(strMessage.size(), strHead.size() + strTail.size());
        EXPECT_EQ(strMessage.substr(0, strHead.size()), strHead);
        EXPECT_EQ(strMessage.substr(strMessage.size() - strTail.size()), strTail);
        std::string strRest = strMessage.substr(strHead.size());
        // A line number of at least one digit follows the head. It is skipped rather than
        // compared, so that edits to MyAni.cpp do not break the test.
        size_t nDigits = strRest.find_first_not_of("0123456789");
        EXPECT_GT(nDigits, 0u);
        EXPECT_EQ(strRest.substr(nDigits, 9), " line of ");
    }
    EXPECT_EQ(messages[0], messages[1]);
}

// The index is appended in decimal to Face, sign included, so -3 asks for Face-3. Index 0 yields
// an empty handle without a query. The other titles go through the ordinary lookup, which is why
// WardkinFace.ani finds the group [@wardkinface.ani].
TEST_F(AniMgr, FacesFormatTheIndexAndIndexZeroAsksNobody)
{
    IMyAniMgr* pMgr = Start(kFaces);
    struct Case {
        CMyAni (IMyAniMgr::*pfnFace)(int, int);
        int         nFace;
        const char* pszFile;
        const char* pszTitle;
        CMyPos      posOffset;
    };
    const Case cases[] = {
        {&IMyAniMgr::GetPlayerFace, 1, "ani/PlayerFace.Ani", "Face1", {1, 2}},
        {&IMyAniMgr::GetPetFace, 12, "ani/WardkinFace.ani", "Face12", {2, 2}},
        {&IMyAniMgr::GetNpcFace, -3, "ani/NpcFace.Ani", "Face-3", {3, 3}},
        {&IMyAniMgr::GetPlayerFace, 0, nullptr, nullptr, {0, 0}},
        {&IMyAniMgr::GetPetFace, 0, nullptr, nullptr, {0, 0}},
        {&IMyAniMgr::GetNpcFace, 0, nullptr, nullptr, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFace);
        CMyAni ani = (pMgr->*c.pfnFace)(c.nFace, 9);
        Seen seen = SeenOf(ani);
        EXPECT_EQ(seen.posOffset.x, c.posOffset.x);
        EXPECT_EQ(seen.posOffset.y, c.posOffset.y);
        EXPECT_EQ(seen.bRealSize, c.pszFile != nullptr ? 1 : 0);
        Lines expect;
        if (c.pszFile != nullptr)
            expect.push_back(MissedQuery(c.pszFile, c.pszTitle, 9));
        EXPECT_EQ(StandinDataJournal().Take(), expect);
    }
}

// Start reads kFirst once and Load appends it again; the Load of kSecond then adds a third T
// behind them, so 1 x 1 is still found first. Reload drops the old entries before reading, which
// leaves 2 x 2 alone. After Clear the lookup finds nothing until the next Load.
TEST_F(AniMgr, LoadAppendsAgainWhileReloadAndClearStartAfresh)
{
    const char kFirst[]  = "[@a.ani]\n[e]\nAni0=T 1 1 1 1\n";
    const char kSecond[] = "[@a.ani]\n[e]\nAni0=T 2 2 2 2\n";
    IMyAniMgr* pMgr = Start(kFirst);
    IVelLogic* pLogic = QueryVelLogic();
    EXPECT_EQ(pLogic->Load(), 1);
    WriteFile(kSelectionFile, kSecond);
    EXPECT_EQ(pLogic->Load(), 1);
    ExpectSeen(SeenOf(pMgr->GetAni("ani/a.ani", "T", 0)), 1, {1, 1}, {1, 1});   // first copy wins

    EXPECT_EQ(pMgr->Reload(), 1);
    ExpectSeen(SeenOf(pMgr->GetAni("ani/a.ani", "T", 0)), 1, {2, 2}, {2, 2});

    pLogic->Clear();
    ExpectSeen(SeenOf(pMgr->GetAni("ani/a.ani", "T", 0)), 0, {}, {0, 0});
    WriteFile(kSelectionFile, kFirst);
    EXPECT_EQ(pLogic->Load(), 1);
    ExpectSeen(SeenOf(pMgr->GetAni("ani/a.ani", "T", 0)), 1, {1, 1}, {1, 1});
    EXPECT_TRUE(LogMessages().empty());
}

TEST_F(AniMgr, LookupRulesHoldAcrossLoadReloadAndClear)
{
    // Two groups of one lower-case name hold the same title; a group and a
    // title that run together ("a" + "bc", "ab" + "c") are different keys.
    const char kFirst[] =
        "[@Pair.ani]\n[e]\nAni0=bc 1 1 1 1\n"
        "[@pair.ANI]\n[e]\nAni0=bc 9 9 9 9\n"
        "[@ab]\n[e]\nAni0=c 3 3 3 3\n";
    const char kSecond[] =
        "[@pair.ani]\n[e]\nAni0=bc 5 5 5 5\n[e]\nAni0=New 6 6 6 6\n";
    IMyAniMgr* pMgr = Start(kFirst);
    IVelLogic* pLogic = QueryVelLogic();
    // Expects the entry of geometry n (0: none) for a file and title.
    auto expect = [pMgr](const char* pszFile, const char* pszTitle, int n) {
        SCOPED_TRACE(std::string(pszFile) + " " + pszTitle);
        ExpectSeen(SeenOf(pMgr->GetAni(pszFile, pszTitle, 0)), n != 0 ? 1 : 0, {n, n}, {n, n});
    };
    expect("x/PAIR.ani", "bc", 1);
    expect("x/pair.ani", "BC", 0);
    expect("x/ab", "c", 3);
    // A table keyed by group and title simply joined would see abc here and in the next call, and
    // wrongly find the entry c of group ab.
    expect("x/a", "bc", 0);
    expect("x/abc", "", 0);
    expect(std::string(300, 'a').c_str(), "c", 0);   // longer than any group name
    expect((std::string(300, 'd') + "/PAIR.ani").c_str(), "bc", 1);   // a long directory

    WriteFile(kSelectionFile, kSecond);
    // The new entries go behind the old ones: bc now exists under this group name with 1, 9 and 5,
    // in that order, and the earliest is found.
    EXPECT_EQ(pLogic->Load(), 1);
    expect("x/pair.ani", "bc", 1);    // the first copy still wins
    expect("x/pair.ani", "New", 6);   // entries of a second load are found

    EXPECT_EQ(pMgr->Reload(), 1);
    expect("x/pair.ani", "bc", 5);
    expect("x/ab", "c", 0);           // gone with the old table

    pLogic->Clear();
    expect("x/pair.ani", "bc", 0);
    expect("x/pair.ani", "New", 0);
    // The file on disk is still kSecond, so bc comes back as 5, not 1.
    EXPECT_EQ(pLogic->Load(), 1);
    expect("x/pair.ani", "bc", 5);
    EXPECT_TRUE(LogMessages().empty());
}

// In each row the file is read three times, by the new hub, by Load and by Reload, and the same
// log line is expected from each read. Load answers 1 even where the selection file fails; Reload
// passes the failure on as 0.
TEST_F(AniMgr, BrokenSelectionFilesLogTheirLineAndKeepEntriesReadBefore)
{
    const std::string strOpen  = "error on open ini/AniSelection.ini.";
    const std::string strBlock = "ini/AniSelection.ini: read aniselection block error";
    const std::string strTitle = "ini/AniSelection.ini: read aniselection title error";
    const std::string strValue = "ini/AniSelection.ini file format wrong!";
    const std::string strOne   = "[@a.ani]\n[e1]\nAni0=T1 1 1 1 1\n";
    struct Case {
        const char* pszName;
        bool        bWrite;
        std::string strFile;
        int         nReload;
        std::string strLog;      // one line per read, or none
        bool        bHasT1;
        bool        bHasT2;
    };
    // A section without lines that is not a group ends the read with an error when another section
    // follows it, but is accepted as the last one. T2 is looked up under a.ani, so it is not found
    // when its group is b.ani, but is found under [@A.ani], since group names ignore case. An
    // empty value logs its line without failing the read.
    const Case cases[] = {
        {"missing file", false, "", 0, strOpen, false, false},
        {"empty file", true, "", 1, "", false, false},
        {"no section", true, "; only a note\nkey=1\n", 0, strBlock, false, false},
        {"first section no group", true, "[e1]\nAni0=T1 1 1 1 1\n", 0, strTitle, false, false},
        {"empty group name", true, "[]\n[e1]\nAni0=T1 1 1 1 1\n", 0, strTitle, false, false},
        {"empty entry name", true, strOne + "[]\nAni0=T2 2 2 2 2\n", 0, strTitle, true, false},
        {"lineless section mid-file", true, strOne + "[gap]\n[e2]\nAni0=T2 2 2 2 2\n", 0, strTitle,
         true, false},
        {"lineless section at the end", true, strOne + "[gap]\n", 1, "", true, false},
        {"lineless group then entries", true, strOne + "[@b.ani]\n[e2]\nAni0=T2 2 2 2 2\n", 1, "",
         true, false},
        {"second group", true, strOne + "[@A.ani]\n[e2]\nAni0=T2 2 2 2 2\n", 1, "", true, true},
        {"empty value", true, "[@a.ani]\n[e1]\nAni0=T1 1 1 1 1\nAni1=   \n", 1, strValue, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Log and selection file outlive a row, so both are removed first: the log must hold this
        // row's lines alone, and the missing-file row needs the file gone.
        std::remove(testsupport::TodayLogName().c_str());
        std::remove(kSelectionFile);
        if (c.bWrite)
            WriteFile(kSelectionFile, c.strFile);
        IMyAniMgr* pMgr = QueryMyAniMgr();           // the hub reads the file once
        EXPECT_EQ(QueryVelLogic()->Load(), 1);       // appends (or fails) again
        EXPECT_EQ(pMgr->Reload(), c.nReload);
        Lines expectLog;
        if (!c.strLog.empty())
            expectLog.assign(3, c.strLog);
        EXPECT_EQ(LogMessages(), expectLog);
        QueryVelLogic()->SetScreenMode(1);           // T1 has no mode-1 column: mode 0 counts
        ExpectSeen(SeenOf(pMgr->GetAni("ani/a.ani", "T1", 0)), c.bHasT1 ? 1 : 0, {1, 1},
                   c.bHasT1 ? CMyPos{1, 1} : CMyPos{0, 0});
        ExpectSeen(SeenOf(pMgr->GetAni("ani/a.ani", "T2", 0)), c.bHasT2 ? 1 : 0, {2, 2},
                   c.bHasT2 ? CMyPos{2, 2} : CMyPos{0, 0});
        DestroyVelLogic();
    }
}

TEST_F(AniMgr, TheStandInReadsDescriptionFilesOfQueriedAnimations)
{
    WriteFile("ani/NpcFace.Ani", "# npc faces\nFace1 2 10 20\n\nnot a line\nFace2 1 8 8\n");
    IMyAniMgr* pMgr = Start("");
    CMyAni ani = pMgr->GetNpcFace(1, 0);
    ASSERT_EQ(ani.IsValid(), 1);
    EXPECT_EQ(ani.GetFrameAmount(), 2);
    CMySize size = ani.GetSize(1);
    EXPECT_EQ(size.iWidth, 10);
    EXPECT_EQ(size.iHeight, 20);
    EXPECT_EQ(pMgr->GetNpcFace(2, 0).GetFrameAmount(), 1);
    EXPECT_EQ(pMgr->GetNpcFace(3, 0).IsValid(), 0);
}

} // namespace
