// A host effect object whose Release throws. Built where a C++ exception can
// cross from one shared library into another: the Windows build links each
// module with its own static unwinder, so a throw from the stand-in DLL ends
// the process before any catch in the library can see it.
#include "tests/effect/EffectFixture.h"

namespace {

TEST_F(EffectTest, FailureOfTheHostsReleaseIsSwallowed)
{
    Start();
    Standin3DSetReleaseThrows(true);
    EXPECT_EQ(m_pEffect->Release(), 0);
    m_pEffect = nullptr;
    EXPECT_EQ(Standin3DLiveObjects(), 0);
    EXPECT_EQ(Calls(), Lines{"Release()"});
}

} // namespace
