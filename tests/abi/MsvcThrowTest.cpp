// The library over a 3D library built as MSVC builds it, whose calls throw
// MSVC C++ exceptions (structured exception 0xE06D7363): where the library
// catches and drops a host failure, it catches these too. The test program
// runs beside that library (tests/abi/MsvcThrowing3D.cpp) in place of the
// 3D stand-in.
#include <gtest/gtest.h>

#include <malloc.h>
#include <windows.h>

#include <vellogic/My3DEffect.h>

namespace {

enum Counter { kLocalsMade, kLocalsGone, kThrownMade, kThrownGone, kObjectsMade, kObjectsGone };

// The throwing library's controls, found by name in the loaded Host3D.dll.
struct ThrowingHost {
    void (*pfnSetFailures)(int);
    int (*pfnCount)(int);
    int (*pfnCatchFault)(void (*)(void*), void*);
};

// The controls, or nulls when another 3D library was loaded.
ThrowingHost FindHost()
{
    HMODULE hModule = GetModuleHandleA("Host3D.dll");
    ThrowingHost host{};
    if (hModule == nullptr)
        return host;
    host.pfnSetFailures = reinterpret_cast<void (*)(int)>(
        reinterpret_cast<void*>(GetProcAddress(hModule, "ThrowingSetFailures")));
    host.pfnCount =
        reinterpret_cast<int (*)(int)>(reinterpret_cast<void*>(GetProcAddress(hModule, "ThrowingCount")));
    host.pfnCatchFault = reinterpret_cast<int (*)(void (*)(void*), void*)>(
        reinterpret_cast<void*>(GetProcAddress(hModule, "ThrowingCatchFault")));
    return host;
}

// Blocks in use on the C runtime's heap, which the library allocates from.
int UsedBlocks()
{
    _HEAPINFO info{};
    int nUsed = 0;
    while (_heapwalk(&info) == _HEAPOK) {
        if (info._useflag == _USEDENTRY)
            ++nUsed;
    }
    return nUsed;
}

class MsvcThrow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = FindHost();
        ASSERT_NE(m_host.pfnSetFailures, nullptr) << "the MSVC-built Host3D.dll is not loaded";
        ASSERT_NE(m_host.pfnCount, nullptr);
        ASSERT_NE(m_host.pfnCatchFault, nullptr);
        m_host.pfnSetFailures(0);
    }
    void TearDown() override
    {
        if (m_host.pfnSetFailures != nullptr)
            m_host.pfnSetFailures(0);
    }

    // Every local the host made was destroyed, and so was every object it threw.
    void ExpectHostFramesUnwound()
    {
        EXPECT_EQ(m_host.pfnCount(kLocalsGone), m_host.pfnCount(kLocalsMade));
        EXPECT_EQ(m_host.pfnCount(kThrownGone), m_host.pfnCount(kThrownMade));
    }

    ThrowingHost m_host{};
};

TEST_F(MsvcThrow, ReleaseThrowingFreesTheWrapper)
{
    const int kRounds = 200;
    m_host.pfnSetFailures(2);
    const int nThrownBefore = m_host.pfnCount(kThrownMade);
    const int nGoneBefore = m_host.pfnCount(kObjectsGone);
    const int nBlocksBefore = UsedBlocks();
    int nCreated = 0;
    for (int i = 0; i < kRounds; ++i) {
        IMy3DEffect* pEffect = My3DEffectCreate();
        if (pEffect == nullptr)
            continue;
        ++nCreated;
        EXPECT_EQ(pEffect->Release(), 0);
    }
    EXPECT_EQ(UsedBlocks(), nBlocksBefore);   // every wrapper freed
    EXPECT_EQ(nCreated, kRounds);
    EXPECT_EQ(m_host.pfnCount(kObjectsGone) - nGoneBefore, kRounds);
    EXPECT_GE(m_host.pfnCount(kThrownMade) - nThrownBefore, kRounds);
    ExpectHostFramesUnwound();
}

TEST_F(MsvcThrow, CreateThrowingGivesNoWrapper)
{
    const int kRounds = 200;
    m_host.pfnSetFailures(1);
    const int nThrownBefore = m_host.pfnCount(kThrownMade);
    const int nBlocksBefore = UsedBlocks();
    int nCreated = 0;
    for (int i = 0; i < kRounds; ++i) {
        if (My3DEffectCreate() != nullptr)
            ++nCreated;
    }
    EXPECT_EQ(UsedBlocks(), nBlocksBefore);   // the wrapper's memory went back
    EXPECT_EQ(nCreated, 0);
    EXPECT_GE(m_host.pfnCount(kThrownMade) - nThrownBefore, kRounds);
    ExpectHostFramesUnwound();

    // The process goes on: the next create works.
    m_host.pfnSetFailures(0);
    IMy3DEffect* pEffect = My3DEffectCreate();
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->AddEffect("Spark", 1), 0);
    pEffect->Release();
}

// Only MSVC's C++ exception is caught: an access violation in the host's
// Release goes on to the host's own handler, as from an MSVC-built library.
TEST_F(MsvcThrow, AccessViolationPassesOn)
{
    IMy3DEffect* pEffect = My3DEffectCreate();
    ASSERT_NE(pEffect, nullptr);
    m_host.pfnSetFailures(4);
    int nCaughtByHost = m_host.pfnCatchFault(
        [](void* p) { static_cast<IMy3DEffect*>(p)->Release(); }, pEffect);
    EXPECT_EQ(nCaughtByHost, 1);
    m_host.pfnSetFailures(0);
    // The library still works after the fault went past it.
    IMy3DEffect* pNext = My3DEffectCreate();
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pNext->Release(), 0);
}

} // namespace
