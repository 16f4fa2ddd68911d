// GetVirtualDesktopSize and its single-monitor answers when the module or any
// one of the seven multi-monitor functions is missing. Each test is a process
// of its own, so each makes its own one lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <vellogic/MyText.h>

#include "platform/testing/DisplayTesting.h"
#include "text/MultiMonitor.h"

namespace {

using platform::DisplayPoint;
using platform::MonitorInfo;
using platform::MonitorInfoEx;
using platform::testing::TestMonitor;

// Two monitors that the single-monitor answers must not see beyond the
// primary one: 1920 x 1080 with a work area 1040 high, and one to its right.
void InjectTwoMonitors(DisplayPoint ptCursor)
{
    RECT rcFirst = {0, 0, 1920, 1080};
    RECT rcFirstWork = {0, 0, 1920, 1040};
    RECT rcSecond = {1920, 0, 3840, 1080};
    platform::testing::InjectMonitors({TestMonitor{rcFirst, rcFirstWork},
                                       TestMonitor{rcSecond, rcSecond}},
                                      ptCursor);
}

class DesktopMissing : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        InjectTwoMonitors(DisplayPoint{2500, 300});
        platform::testing::SetMissing(GetParam());
    }
};

TEST_P(DesktopMissing, EveryAnswerIsThePrimaryScreenAndTheOutcomeStays)
{
    struct Query {
        int  bWidth, bPrimary, bUnderCursor;
        long nExpected;
    };
    const Query kQueries[] = {
        {1, 1, 1, 1920}, {0, 1, 0, 1080}, {1, 0, 0, 1920}, {0, 0, 0, 1080},
        {1, 0, 1, 1920}, {0, 0, 1, 1080},   // the monitor, not its 1040-high work area
    };
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (const Query& q : kQueries)
            EXPECT_EQ(GetVirtualDesktopSize(q.bWidth, q.bPrimary, q.bUnderCursor), q.nExpected)
                << "round " << nRound << " (" << q.bWidth << ", " << q.bPrimary << ", "
                << q.bUnderCursor << ")";
        // Everything present again: the lookup is not repeated.
        platform::testing::SetMissing(nullptr);
    }
    EXPECT_FALSE(MultiMonitor().bPresent);
    std::vector<std::string> lookups = platform::testing::Lookups();
    ASSERT_FALSE(lookups.empty());
    EXPECT_EQ(lookups[0], "module USER32");
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "module USER32"), 1);
}

INSTANTIATE_TEST_SUITE_P(AnyOneMissing, DesktopMissing,
                         testing::Values("USER32", "GetSystemMetrics", "MonitorFromWindow",
                                         "MonitorFromRect", "MonitorFromPoint",
                                         "EnumDisplayMonitors", "GetMonitorInfoA",
                                         "EnumDisplayDevicesA"));

// The single-monitor stand-ins themselves, as the access hands them out.
class SingleMonitor : public testing::Test {
protected:
    void SetUp() override
    {
        InjectTwoMonitors(DisplayPoint{0, 0});
        platform::testing::SetMissing("MonitorFromRect");
        ASSERT_FALSE(MultiMonitor().bPresent);
    }
};

TEST_F(SingleMonitor, MetricsOfTheVirtualDesktopAreThoseOfThePrimaryScreen)
{
    struct Case {
        int nIndex;
        int nExpected;
    };
    const Case kCases[] = {{0, 1920}, {1, 1080}, {76, 0}, {77, 0},   {78, 1920},
                           {79, 1080}, {80, 1}, {81, 1},  {43, 0}};   // 43 goes to the system
    for (const Case& c : kCases)
        EXPECT_EQ(MultiMonitor().pfnGetSystemMetrics(c.nIndex), c.nExpected) << c.nIndex;
}

TEST_F(SingleMonitor, MonitorAtAPointIsThePseudoMonitorOnThePrimaryScreenOrWithAFallback)
{
    struct Case {
        DisplayPoint pt;
        uint32_t     dwFlags;
        bool         bPseudo;
    };
    const Case kCases[] = {
        {{0, 0}, 0, true},        {{1919, 1079}, 0, true}, {{1920, 0}, 0, false},
        {{0, 1080}, 0, false},    {{-1, 5}, 0, false},     {{5, -1}, 0, false},
        {{2500, 300}, 1, true},   {{2500, 300}, 2, true},  {{2500, 300}, 3, true},
        {{2500, 300}, 4, false},
    };
    for (const Case& c : kCases) {
        platform::MonitorHandle h = MultiMonitor().pfnMonitorFromPoint(c.pt, c.dwFlags);
        EXPECT_EQ(h, c.bPseudo ? PseudoMonitor() : nullptr)
            << c.pt.x << "," << c.pt.y << " flags " << c.dwFlags;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(PseudoMonitor()), 0x12340042u);
}

TEST_F(SingleMonitor, InformationOfThePseudoMonitorFillsTheRecordItsSizeAllows)
{
    // A basic record: rectangle, work area, primary flag; nothing behind it.
    unsigned char bytes[sizeof(MonitorInfoEx) + 8];
    std::memset(bytes, 0xCC, sizeof(bytes));
    MonitorInfo* pInfo = reinterpret_cast<MonitorInfo*>(bytes);
    pInfo->cbSize = 40;
    ASSERT_TRUE(MultiMonitor().pfnGetMonitorInfoA(PseudoMonitor(), pInfo));
    EXPECT_EQ(pInfo->rcMonitor.right, 1920);
    EXPECT_EQ(pInfo->rcMonitor.bottom, 1080);
    EXPECT_EQ(pInfo->rcMonitor.left, 0);
    EXPECT_EQ(pInfo->rcMonitor.top, 0);
    EXPECT_EQ(pInfo->rcWork.bottom, 1040);
    EXPECT_EQ(pInfo->dwFlags, 1u);
    for (size_t i = 40; i < sizeof(bytes); ++i)
        EXPECT_EQ(bytes[i], 0xCC) << "byte " << i;

    // The extended record gets the device name as well.
    MonitorInfoEx ex;
    std::memset(&ex, 0, sizeof(ex));
    ex.cbSize = 72;
    ASSERT_TRUE(MultiMonitor().pfnGetMonitorInfoA(PseudoMonitor(), &ex));
    EXPECT_STREQ(ex.szDevice, "DISPLAY");
}

TEST_F(SingleMonitor, InformationIsRefusedForOtherHandlesShortRecordsOrNoWorkArea)
{
    MonitorInfo info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = 39;
    EXPECT_FALSE(MultiMonitor().pfnGetMonitorInfoA(PseudoMonitor(), &info));
    info.cbSize = 40;
    EXPECT_FALSE(MultiMonitor().pfnGetMonitorInfoA(nullptr, &info));
    EXPECT_FALSE(MultiMonitor().pfnGetMonitorInfoA(
        reinterpret_cast<platform::MonitorHandle>(uintptr_t{0x12340043}), &info));
    EXPECT_FALSE(MultiMonitor().pfnGetMonitorInfoA(PseudoMonitor(), nullptr));
    platform::testing::SetWorkAreaFails(true);
    EXPECT_FALSE(MultiMonitor().pfnGetMonitorInfoA(PseudoMonitor(), &info));
    // Without the monitor information the cursor query answers 0.
    EXPECT_EQ(GetVirtualDesktopSize(1, 0, 1), 0);
    EXPECT_EQ(GetVirtualDesktopSize(1, 0, 0), 1920);
}

} // namespace
