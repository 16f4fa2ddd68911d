// The sample client's four data files loaded with each allocation of the
// load failing in turn: a load that holds less than one with memory to spare
// says so in the debug log, the host's settings stay, and nothing leaks. The
// program links the hub, store and manager as objects, so that it can compare
// everything they hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <vellogic/VelLogic.h>

#include "ani/MyAniMgr.h"
#include "effect/My3DEffectConfig.h"
#include "platform/testing/FailingAlloc.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"AniSelection.ini", "EffectChange.ini", "My3DEffect1024.ini",
                              "My3DEffect800.ini"};

// Everything the store and the manager hold, as one text.
std::string LoadedState()
{
    std::string str;
    for (int nTable = 0; nTable < CMy3DEffectConfig::kTableCount; ++nTable) {
        for (const auto& [strName, info] : g_pEffectConfig->GetTable(nTable)) {
            str += std::to_string(nTable) + " [" + strName.GetBuffer() + "] " +
                   info.strTitle.GetBuffer() + " " + std::to_string(info.nOffsetX) + " " +
                   std::to_string(info.nOffsetY) + " " + std::to_string(info.nOffsetZ) + "\n";
        }
    }
    for (int i = 0; i < g_pEffectConfig->GetChangeCount(); ++i)
        str += std::string("change ") + g_pEffectConfig->GetChangeName(i) + "\n";
    for (const AniSelectionInfo info : g_pAniMgr->GetSelection()) {
        str += "ani " + std::string(info.Group());
        for (int nMode = 0; nMode < 3; ++nMode) {
            str += " | " + std::string(info.Title(nMode)) + " " + std::to_string(info.Width(nMode)) +
                   " " + std::to_string(info.Height(nMode)) + " " +
                   std::to_string(info.OffsetX(nMode)) + " " +
                   std::to_string(info.OffsetY(nMode));
        }
        str += "\n";
    }
    return str;
}

// Whether the debug log holds the line of a load cut short by memory.
bool LoggedCutShort()
{
    for (const std::string& strLine : testsupport::LogMessages()) {
        if (strLine.rfind("out of memory: ini/", 0) == 0 &&
            strLine.find(" read in part") != std::string::npos)
            return true;
    }
    return false;
}

TEST(AllocFailureClient, EveryLoadCutShortByMemorySaysSo)
{
    fs::create_directories("ini");
    for (const char* pszFile : kFiles)
        fs::copy_file(fs::path(VEL_SAMPLE_CLIENT_DIR) / "ini" / pszFile, fs::path("ini") / pszFile);
    IVelLogic* pLogic = QueryVelLogic();
    ASSERT_NE(pLogic, nullptr);
    const std::string strTag = "the host's tag, longer than a short string's room";
    const std::string strFont = "the host's font name, longer than a short string's room";
    pLogic->SetTag(strTag.c_str());
    pLogic->SetFontName(strFont.c_str());
    const std::string strFull = LoadedState();
    ASSERT_NE(strFull.find("ani "), std::string::npos);
    ASSERT_NE(strFull.find("change "), std::string::npos);

    pLogic->Clear();
    testalloc::FailAllocation(0);
    pLogic->Load();
    const long nAllocs = testalloc::AllocationsSince();
    ASSERT_EQ(LoadedState(), strFull);
    ASSERT_GT(nAllocs, 100);

    long nPartial = 0;
    long nLogged = 0;
    for (long k = 1; k <= nAllocs; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(nAllocs));
        // Twice: a cache first filled on a failure path is not taken for a leak.
        for (int nPass = 0; nPass < 2; ++nPass) {
            const long nLiveBefore = testalloc::LiveBlocks();
            pLogic->Clear();
            fs::remove_all("debug");
            testalloc::FailAllocation(k);
            pLogic->Load();
            ASSERT_TRUE(testalloc::AllocationFailed());
            testalloc::FailAllocation(0);
            const bool bPartial = LoadedState() != strFull;
            const bool bLogged = LoggedCutShort();
            EXPECT_TRUE(bLogged || !bPartial) << "a partial load logged nothing";
            EXPECT_STREQ(pLogic->GetTag(), strTag.c_str());
            EXPECT_STREQ(pLogic->GetFontName(), strFont.c_str());
            pLogic->Clear();
            pLogic->Load();
            EXPECT_EQ(LoadedState(), strFull);
            if (nPass == 1) {
                EXPECT_EQ(testalloc::LiveBlocks(), nLiveBefore) << "blocks not given back";
                nPartial += bPartial ? 1 : 0;
                nLogged += bLogged ? 1 : 0;
            }
        }
        if (::testing::Test::HasFailure())
            break;
    }
    std::printf("%ld allocations in a load, %ld loads cut short, %ld logged the line\n", nAllocs,
                nPartial, nLogged);
    EXPECT_GT(nPartial, 0);
    DestroyVelLogic();
}

} // namespace
