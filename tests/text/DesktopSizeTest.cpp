// GetVirtualDesktopSize with the multi-monitor functions present: injected
// monitors, and the system's own display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vellogic/MyText.h>

#include "platform/testing/DisplayTesting.h"
#include "text/MultiMonitor.h"

namespace {

using platform::DisplayPoint;
using platform::testing::TestMonitor;

// A monitor whose work area leaves out a 40-pixel task bar at the bottom.
TestMonitor MonitorAt(int nLeft, int nTop, int nWidth, int nHeight)
{
    RECT rc = {nLeft, nTop, nLeft + nWidth, nTop + nHeight};
    // Only the height differs from the full rectangle: a 768-high monitor gets a work area ending
    // at 728. A height answer taken from the work area would therefore be 40 short, while a width
    // answer would not show the mistake.
    RECT rcWork = {nLeft, nTop, nLeft + nWidth, nTop + nHeight - 40};
    return TestMonitor{rc, rcWork};
}

struct Query {
    int  bWidth;
    int  bPrimary;
    // Passed on as an int, since a flag need not be exactly 1: one row below uses 7.
    int  bUnderCursor;
    long nExpected;
};

// Runs every query of the table.
void ExpectAnswers(const std::vector<Query>& queries)
{
    // EXPECT rather than ASSERT, so a wrong row is reported with its three flags and the remaining
    // rows still run.
    for (const Query& q : queries)
        EXPECT_EQ(GetVirtualDesktopSize(q.bWidth, q.bPrimary, q.bUnderCursor), q.nExpected)
            << "(" << q.bWidth << ", " << q.bPrimary << ", " << q.bUnderCursor << ")";
}

TEST(DesktopSize, OneMonitorGivesItsWholeRectangleForEveryQuery)
{
    platform::testing::InjectMonitors({MonitorAt(0, 0, 1024, 768)}, DisplayPoint{10, 10});
    ExpectAnswers({{1, 1, 1, 1024}, {1, 1, 0, 1024}, {0, 1, 7, 768}, {1, 0, 0, 1024},
                   {0, 0, 0, 768}, {1, 0, 1, 1024}, {0, 0, 1, 768}});
}

TEST(DesktopSize, TwoSideBySideMonitorsSplitPrimaryDesktopAndCursorMonitor)
{
    platform::testing::InjectMonitors({MonitorAt(0, 0, 1920, 1080), MonitorAt(1920, 0, 1920, 1080)},
                                      DisplayPoint{2500, 300});
    // The whole desktop runs from 0 to 3840, both monitors together. They are equal in size, so
    // the cursor rows tell one monitor from the desktop but not which monitor was picked.
    ExpectAnswers({{1, 1, 0, 1920}, {0, 1, 1, 1080}, {1, 0, 0, 3840}, {0, 0, 0, 1080},
                   {1, 0, 1, 1920}, {0, 0, 1, 1080}});
}

TEST(DesktopSize, MonitorUnderTheCursorIsTheWholeMonitorWithThePrimaryAsFallback)
{
    // A small primary and a taller second monitor to its left.
    platform::testing::InjectMonitors({MonitorAt(0, 0, 1280, 720), MonitorAt(-1600, -200, 1600, 1200)},
                                      DisplayPoint{-1, 0});
    // x = -1 is the last column of the left monitor, whose right edge at 0 is exclusive. The
    // desktop spans -1600 to 1280, so 2880 wide, and -200 to 1000, so 1200 high; the primary's 0
    // to 720 lies within that.
    ExpectAnswers({{1, 0, 1, 1600}, {0, 0, 1, 1200}, {1, 0, 0, 2880}, {0, 0, 0, 1200}});
    // The primary's last pixel, inside its task bar strip (680 to 720), still counts as on the
    // monitor.
    platform::testing::SetCursor(DisplayPoint{1279, 719});
    ExpectAnswers({{1, 0, 1, 1280}, {0, 0, 1, 720}});
    platform::testing::SetCursor(DisplayPoint{5000, 5000});     // on no monitor
    ExpectAnswers({{1, 0, 1, 1280}, {0, 0, 1, 720}});
}

TEST(DesktopSize, TheSevenFunctionsAreLookedUpOnceInOrderInTheLoadedUser32)
{
    platform::testing::InjectMonitors({MonitorAt(0, 0, 800, 600)}, DisplayPoint{0, 0});
    GetVirtualDesktopSize(1, 1, 0);
    GetVirtualDesktopSize(0, 0, 1);
    GetVirtualDesktopSize(0, 0, 0);
    // The comparison is exact, so a changed order or a lookup repeated by the second or third call
    // fails.
    EXPECT_EQ(platform::testing::Lookups(),
              (std::vector<std::string>{"module USER32", "GetSystemMetrics", "MonitorFromWindow",
                                        "MonitorFromRect", "MonitorFromPoint",
                                        "EnumDisplayMonitors", "GetMonitorInfoA",
                                        "EnumDisplayDevicesA"}));
    EXPECT_TRUE(MultiMonitor().bPresent);
}

TEST(DesktopSize, WithoutInjectedMonitorsTheSystemDisplayAnswers)
{
    long nPrimaryWidth = GetVirtualDesktopSize(1, 1, 0);
    long nPrimaryHeight = GetVirtualDesktopSize(0, 1, 0);
    EXPECT_GT(nPrimaryWidth, 0);
    EXPECT_GT(nPrimaryHeight, 0);
    // The real display's size is unknown here, so only relations are checked: the desktop encloses
    // the primary screen and the monitor under the cursor.
    EXPECT_GE(GetVirtualDesktopSize(1, 0, 0), nPrimaryWidth);
    EXPECT_GE(GetVirtualDesktopSize(0, 0, 0), nPrimaryHeight);
    EXPECT_GT(GetVirtualDesktopSize(1, 0, 1), 0);
    EXPECT_LE(GetVirtualDesktopSize(1, 0, 1), GetVirtualDesktopSize(1, 0, 0));
}

} // namespace
