// Out of memory everywhere: each operation below is run once for every one
// of the allocations it makes, with exactly that allocation failing (the
// failing allocator of platform/testing/FailingAlloc.h, which the shared
// library sees too). Every run must end as the operation promises for a
// lack of memory, let no exception out of an export, crash nowhere and give
// back every block it took.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <vellogic/My3DEffect.h>
#include <vellogic/MyAni.h>
#include <vellogic/MyMsgHandler.h>
#include <vellogic/VelLogic.h>

#include "base/VelIni.h"
#include "base/VelString.h"
#include "platform/testing/FailingAlloc.h"
#include "standin/3d/Standin3D.h"
#include "standin/data/StandinData.h"
#include "tests/common/TestSupport.h"

namespace {

using testsupport::WriteFile;

const char kSelection[] =
    "[@PlayerFace.Ani]\n"
    "[Face1]\nAni0=Face1 64 80 1 2\nAni1=Face1s 48 60 0 -2\nAni2=NULL 0 0 0 0\n"
    "[Face2]\nAni0=Face2 64 80 1 2\n";
const char kTable1024[] = "[fire]\nTitle=fire_1024\nOffsetX=10\nOffsetY=-20\nOffsetZ=30\n"
                          "[smoke]\nOffsetX=4\n";
const char kTable800[]  = "[fire]\nTitle=fire_800\nOffsetX=8\n";
const char kChanges[]   = "glow\nfire\n";

// Writes the four data files.
void WriteAllFiles()
{
    WriteFile("ini/AniSelection.ini", kSelection);
    WriteFile("ini/My3DEffect1024.ini", kTable1024);
    WriteFile("ini/My3DEffect800.ini", kTable800);
    WriteFile("ini/EffectChange.ini", kChanges);
}

// One case: setup and check run with memory to spare, op with one failing
// allocation.
// The stand-ins journal every call they get; check clears the journals so
// that their lines are not counted as blocks kept.
struct FailureCase {
    std::function<void()> setup;
    std::function<void()> op;
    std::function<void()> check;
};

// Empties the stand-ins' journals.
void ClearJournals()
{
    StandinDataJournal().Clear();
    Standin3DJournal().Clear();
}

// Runs the case once to count op's allocations (and once before that, so
// that first-use caches are in place), then for every one of them failing:
// twice, the second time counting the blocks, so that a cache filled the
// first time on a failure path is not taken for a leak while a block lost on
// every run is. Returns how many allocations op makes.
long RunForEveryFailure(const FailureCase& c)
{
    long nAllocs = 0;
    for (int nRound = 0; nRound < 2; ++nRound) {
        long nLiveBefore = testalloc::LiveBlocks();
        c.setup();
        testalloc::FailAllocation(0);
        c.op();
        nAllocs = testalloc::AllocationsSince();
        c.check();
        ClearJournals();
        if (nRound == 1) {
            EXPECT_EQ(testalloc::LiveBlocks(), nLiveBefore) << "blocks not given back";
        }
    }
    EXPECT_GT(nAllocs, 0);
    long nFailed = 0;
    for (long k = 1; k <= nAllocs; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(nAllocs));
        bool bFailed = false;
        for (int nPass = 0; nPass < 2; ++nPass) {
            long nLiveBefore = testalloc::LiveBlocks();
            c.setup();
            testalloc::FailAllocation(k);
            c.op();
            bFailed = testalloc::AllocationFailed();
            testalloc::FailAllocation(0);
            c.check();
            ClearJournals();
            if (nPass == 1) {
                EXPECT_EQ(testalloc::LiveBlocks(), nLiveBefore) << "blocks not given back";
            }
        }
        // Only spared allocations (SpareModule) are left from here on.
        if (!bFailed || ::testing::Test::HasFailure())
            break;
        ++nFailed;
    }
    EXPECT_GT(nFailed, 0);
    return nAllocs;
}

// The handle's real size, or 0 x 0 when it has none.
CMySize RealSizeOf(CMyAni ani)
{
    CMySize size = { 0, 0 };
    ani.GetRealSize(size);
    return size;
}

void LookUpAndAddEffects();

class AllocFailure : public testing::Test {
protected:
    void SetUp() override
    {
        WriteAllFiles();
        const CMySize aSizes[] = { { 64, 80 } };
        StandinAddAni("ani/PlayerFace.Ani", "Face1", aSizes, 1);
        StandinAddAni("ani/PlayerFace.Ani", "Face2", aSizes, 1);
        Standin3DReset();
    }
    void TearDown() override
    {
        DestroyVelLogic();
        DestroyMyMsgHandler();
        StandinDataJournal().Clear();
        Standin3DReset();
    }
};

TEST_F(AllocFailure, FirstHubQueryGivesNullOrAWorkingHubAndTheNextQueryTriesAgain)
{
    IVelLogic* pLogic = nullptr;
    int nNull = 0;
    FailureCase c;
    c.setup = [] {};
    c.op = [&] {
        try {
            pLogic = QueryVelLogic();
        } catch (...) {
            ADD_FAILURE() << "an exception left QueryVelLogic";
        }
    };
    c.check = [&] {
        if (pLogic == nullptr)
            ++nNull;
        IVelLogic* pNext = QueryVelLogic();
        ASSERT_NE(pNext, nullptr);
        EXPECT_TRUE(pLogic == nullptr || pLogic == pNext);
        EXPECT_EQ(pNext->GetFontSize(), 14);
        EXPECT_STREQ(pNext->GetTag(), "Default");
        DestroyVelLogic();
    };
    RunForEveryFailure(c);
    EXPECT_GE(nNull, 1);   // at least the hub's own block
}

TEST_F(AllocFailure, FirstRegistryQueryGivesNullOrARegistryAndTheNextQueryTriesAgain)
{
    IMyMsgHandler* pHandler = nullptr;
    FailureCase c;
    c.setup = [] {};
    c.op = [&] {
        try {
            pHandler = QueryMyMsgHandler();
        } catch (...) {
            ADD_FAILURE() << "an exception left QueryMyMsgHandler";
        }
    };
    c.check = [&] {
        IMyMsgHandler* pNext = QueryMyMsgHandler();
        ASSERT_NE(pNext, nullptr);
        EXPECT_TRUE(pHandler == nullptr || pHandler == pNext);
        DestroyMyMsgHandler();
    };
    EXPECT_GE(RunForEveryFailure(c), 1);
}

// Loading one data file (the others absent) with each allocation failing:
// the hub lives on, and a load with memory to spare reads the file whole.
class FileLoadFailure : public AllocFailure, public testing::WithParamInterface<const char*> {};

TEST_P(FileLoadFailure, LoadOfOneFileEndsCleanAndTheNextLoadReadsItWhole)
{
    const std::string strFile = GetParam();
    for (const char* pszOther : { "ini/AniSelection.ini", "ini/My3DEffect1024.ini",
                                  "ini/My3DEffect800.ini", "ini/EffectChange.ini" }) {
        if (strFile != pszOther)
            std::remove(pszOther);
    }
    IVelLogic* pLogic = nullptr;
    FailureCase c;
    c.setup = [&] {
        pLogic = QueryVelLogic();
        ASSERT_NE(pLogic, nullptr);
        pLogic->Clear();
    };
    c.op = [&] { pLogic->Load(); };
    c.check = [&] {
        pLogic->Clear();
        pLogic->Load();
        IMyAniMgr* pMgr = QueryMyAniMgr();
        ASSERT_NE(pMgr, nullptr);
        CMySize size = RealSizeOf(pMgr->GetAni("ani/PlayerFace.Ani", "Face1", 0));
        bool bSelection = strFile == "ini/AniSelection.ini";
        EXPECT_EQ(size.iWidth, bSelection ? 64 : 0);
        IMy3DEffect* pEffect = My3DEffectCreate();
        ASSERT_NE(pEffect, nullptr);
        Standin3DJournal().Clear();
        pEffect->AddEffect("fire", 0);
        std::vector<std::string> lines = Standin3DJournal().Take();
        ASSERT_FALSE(lines.empty());
        bool bTable = strFile == "ini/My3DEffect1024.ini";
        EXPECT_NE(lines[0].find(bTable ? "fire_1024" : "\"fire\""), std::string::npos) << lines[0];
        pEffect->Release();
        DestroyVelLogic();
    };
    EXPECT_GE(RunForEveryFailure(c), 1);
}

INSTANTIATE_TEST_SUITE_P(EachFile, FileLoadFailure,
                         testing::Values("ini/AniSelection.ini", "ini/My3DEffect1024.ini",
                                         "ini/My3DEffect800.ini", "ini/EffectChange.ini"));

TEST_F(AllocFailure, SelectionEntryIsReadWholeOrNotAtAll)
{
    // Names too long for the standard string's own room, so that reading the
    // group and the entry allocates.
    WriteFile("ini/AniSelection.ini",
              "[@PlayerFace.Ani]\n[Face1]\nAni0=Face1 64 80 1 2\n"
              "[@AFileNameLongerThanAShortString.ani]\n[EntryWithALongSectionName]\n"
              "Ani0=ATitleLongerThanAShortString 32 40 0 0\n");
    IVelLogic* pLogic = nullptr;
    FailureCase c;
    c.setup = [&] {
        pLogic = QueryVelLogic();
        ASSERT_NE(pLogic, nullptr);
        pLogic->Clear();
    };
    c.op = [&] { QueryMyAniMgr()->Reload(); };
    c.check = [&] {
        CMyAni ani = QueryMyAniMgr()->GetAni("ani/PlayerFace.Ani", "Face1", 0);
        CMySize size = RealSizeOf(ani);
        // The entry was added with its sizes, or the lookup found none.
        EXPECT_TRUE((size.iWidth == 64 && size.iHeight == 80) || (size.iWidth == 0 && size.iHeight == 0))
            << size.iWidth << " x " << size.iHeight;
        size = RealSizeOf(QueryMyAniMgr()->GetAni("ani/AFileNameLongerThanAShortString.ani",
                                                  "ATitleLongerThanAShortString", 0));
        EXPECT_TRUE((size.iWidth == 32 && size.iHeight == 40) || (size.iWidth == 0 && size.iHeight == 0))
            << size.iWidth << " x " << size.iHeight;
        DestroyVelLogic();
    };
    EXPECT_GE(RunForEveryFailure(c), 1);
}

// An entry with numbers beyond 16 bits keeps them beside the table; when
// memory runs out before the entry is the table's, the next entry appended in
// its place reads its own numbers, not those left from the lost one.
TEST_F(AllocFailure, NumbersOfAnEntryCutShortAreNotTakenByTheNextOne)
{
    IVelLogic* pLogic = nullptr;
    FailureCase c;
    c.setup = [&] {
        WriteFile("ini/AniSelection.ini", "[@g.ani]\n[e]\nAni0=TA 70000 1 0 0\n");
        pLogic = QueryVelLogic();
        ASSERT_NE(pLogic, nullptr);
        pLogic->Clear();
    };
    c.op = [&] { QueryMyAniMgr()->Reload(); };
    c.check = [&] {
        WriteFile("ini/AniSelection.ini", "[@g.ani]\n[e]\nAni0=TB 80000 2 0 0\n");
        pLogic->Load();   // appends to the table
        CMySize size = RealSizeOf(QueryMyAniMgr()->GetAni("ani/g.ani", "TB", 0));
        EXPECT_EQ(size.iWidth, 80000);
        EXPECT_EQ(size.iHeight, 2);
        size = RealSizeOf(QueryMyAniMgr()->GetAni("ani/g.ani", "TA", 0));
        EXPECT_TRUE((size.iWidth == 70000 && size.iHeight == 1) || (size.iWidth == 0 && size.iHeight == 0))
            << size.iWidth << " x " << size.iHeight;
        DestroyVelLogic();
    };
    EXPECT_GE(RunForEveryFailure(c), 1);
}

TEST_F(AllocFailure, AnimationLookupsAndEffectsEndCleanWithoutMemory)
{
    IVelLogic* pLogic = nullptr;
    FailureCase c;
    c.setup = [&] {
        pLogic = QueryVelLogic();
        ASSERT_NE(pLogic, nullptr);
    };
    // The stand-in host libraries journal every call: their own allocations
    // are spared, so that every failure falls inside the library.
    testalloc::SpareModule("standin");
    c.op = [&] {
        try {
            LookUpAndAddEffects();
        } catch (...) {
            ADD_FAILURE() << "an exception left an export";
        }
    };
    c.check = [&] { DestroyVelLogic(); };
    EXPECT_GE(RunForEveryFailure(c), 1);
    testalloc::SpareModule(nullptr);
}

void LookUpAndAddEffects()
{
    IMyAniMgr* pMgr = QueryMyAniMgr();
    RealSizeOf(pMgr->GetAni("ani/PlayerFace.Ani", "Face1", 0));
    // A group name too long for the standard string's own room: the lookup
    // allocates.
    RealSizeOf(pMgr->GetAni("ani/AFileNameLongerThanAShortString.ani", "Face1", 0));
    RealSizeOf(pMgr->GetPlayerFace(2, 0));
    RealSizeOf(pMgr->GetNpcFace(3, 0));
    IMy3DEffect* pEffect = My3DEffectCreate();
    if (pEffect == nullptr)
        return;
    pEffect->AddEffect("fire", 0);
    pEffect->Op3(1, 2, 3);
    pEffect->Op6("fire");
    pEffect->Release();
}

TEST_F(AllocFailure, ReaderOpensWholeOrFailsCleanly)
{
    WriteFile("plain.ini", "[a]\nTitle=x\n");
    WriteFile("empty.ini", "");
    // A missing file is refused before anything is allocated.
    testalloc::FailAllocation(0);
    EXPECT_FALSE(CVelIni().Open("missing.ini", true));
    EXPECT_EQ(testalloc::AllocationsSince(), 0);
    for (const char* pszFile : { "plain.ini", "empty.ini" }) {
        SCOPED_TRACE(pszFile);
        bool bOpened = false;
        bool bSection = false;
        std::string strTitle;
        FailureCase c;
        c.setup = [] {};
        c.op = [&] {
            CVelIni ini;
            bOpened = ini.Open(pszFile, true);
            strTitle.clear();
            bSection = bOpened && ini.NextSection();
            if (bSection)
                ini.GetTitle(strTitle);
        };
        c.check = [&] {
            if (bSection && std::string(pszFile) == "plain.ini") {
                EXPECT_EQ(strTitle, "a");
            }
        };
        RunForEveryFailure(c);
    }
}

TEST_F(AllocFailure, CopyOnWriteWithoutMemoryLeavesEveryCopyWhole)
{
    std::optional<CVelString> original, copy;
    char* pBuffer = nullptr;
    const char kText[] = "shared text";

    // Through a write buffer: null and the copy unchanged, or a block of its own.
    FailureCase c;
    c.setup = [&] {
        original.emplace(kText);
        copy.emplace(*original);
    };
    c.op = [&] { pBuffer = copy->GetWriteBuffer(40); };
    c.check = [&] {
        EXPECT_STREQ(*original, kText);
        EXPECT_STREQ(*copy, kText);
        if (pBuffer == nullptr) {
            EXPECT_EQ(copy->GetBuffer(), original->GetBuffer());   // still shared
        } else {
            EXPECT_NE(copy->GetBuffer(), original->GetBuffer());
            EXPECT_GE(copy->GetCapacity(), 40);
        }
        copy.reset();
        original.reset();
    };
    EXPECT_GE(RunForEveryFailure(c), 1);

    // Through Format and assignment: the new text, or (no memory) the old one
    // or an empty string; never a cut text, never the other copy changed.
    c.op = [&] { copy->Format("%s and %d more", "formatted", 12); };
    c.check = [&] {
        EXPECT_STREQ(*original, kText);
        std::string strCopy(*copy);
        EXPECT_TRUE(strCopy == "formatted and 12 more" || strCopy == kText || strCopy.empty())
            << strCopy;
        copy.reset();
        original.reset();
    };
    EXPECT_GE(RunForEveryFailure(c), 1);

    // Committing a shared copy makes it unique: its text, or empty.
    c.op = [&] { copy->CommitBuffer(-1); };
    c.check = [&] {
        EXPECT_STREQ(*original, kText);
        std::string strCopy(*copy);
        EXPECT_TRUE(strCopy == kText || strCopy.empty()) << strCopy;
        copy.reset();
        original.reset();
    };
    EXPECT_GE(RunForEveryFailure(c), 1);
}

} // namespace

// The hub's text setters without memory: the previous text stays whole, or
// the new one is taken whole; never an empty or cut text.
TEST_F(AllocFailure, TextSettersKeepThePreviousTextWithoutMemory)
{
    const std::string strOldTag = "a tag set before, longer than a short string's room";
    const std::string strNewTag = "the tag the caller hands over now, longer than that room";
    const std::string strOldFont = "A font name longer than a short string holds";
    const std::string strNewFont = "Another font name longer than a short string holds";
    struct Setter {
        const char*                                   pszName;
        std::function<void(IVelLogic*, const char*)>  set;
        std::function<std::string(IVelLogic*)>        get;
        const std::string&                            strOld;
        const std::string&                            strNew;
    };
    const Setter aSetters[] = {
        {"SetTag", [](IVelLogic* p, const char* psz) { p->SetTag(psz); },
         [](IVelLogic* p) { return std::string(p->GetTag()); }, strOldTag, strNewTag},
        {"SetFontName", [](IVelLogic* p, const char* psz) { p->SetFontName(psz); },
         [](IVelLogic* p) { return std::string(p->GetFontName()); }, strOldFont, strNewFont},
    };
    for (const Setter& setter : aSetters) {
        SCOPED_TRACE(setter.pszName);
        IVelLogic* pLogic = nullptr;
        int nKept = 0;
        FailureCase c;
        // A new hub each time, so that the new text never finds room left by the last run.
        c.setup = [&] {
            DestroyVelLogic();
            pLogic = QueryVelLogic();
            ASSERT_NE(pLogic, nullptr);
            setter.set(pLogic, setter.strOld.c_str());
        };
        c.op = [&] { setter.set(pLogic, setter.strNew.c_str()); };
        c.check = [&] {
            std::string strNow = setter.get(pLogic);
            EXPECT_TRUE(strNow == setter.strOld || strNow == setter.strNew) << "\"" << strNow << "\"";
            if (strNow == setter.strOld)
                ++nKept;
        };
        RunForEveryFailure(c);
        EXPECT_GE(nKept, 1);   // some failure did hit the copy of the text
        DestroyVelLogic();
    }
}
