// Guarded calls with this build's own C++ exceptions (both builds): the call
// runs, an exception ends in the guard, and guards nest. An MSVC-built
// library's exceptions are tested against one in tests/abi/MsvcThrowTest.cpp.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/PlatformGuard.h"

namespace {

// Counts its destruction, to show that a throw unwound the guarded frame.
struct CountedLocal {
    int* pnGone;
    ~CountedLocal() { ++*pnGone; }
};

TEST(Guard, CallRunsAndReportsHowItEnded)
{
    int nRan = 0;
    EXPECT_TRUE(platform::Guarded([&] { ++nRan; }));
    EXPECT_EQ(nRan, 1);

    int nGone = 0;
    EXPECT_FALSE(platform::Guarded([&] {
        CountedLocal local{&nGone};
        throw std::runtime_error("host failure");
    }));
    EXPECT_EQ(nGone, 1);
    EXPECT_FALSE(platform::Guarded([] { throw 42; }));
}

TEST(Guard, GuardsNestAndTheOuterCallGoesOn)
{
    std::string strTrace;
    bool bOuter = platform::Guarded([&] {
        strTrace += "a";
        bool bInner = platform::Guarded([&] {
            strTrace += "b";
            throw std::logic_error("inner");
        });
        strTrace += bInner ? "!" : "c";
        EXPECT_TRUE(platform::Guarded([&] { strTrace += "d"; }));
        throw std::logic_error("outer");
    });
    EXPECT_FALSE(bOuter);
    EXPECT_EQ(strTrace, "abcd");
    // The guard leaves nothing behind: an exception after it is this code's own.
    EXPECT_THROW(throw std::runtime_error("after"), std::runtime_error);
}

} // namespace
