// Our own "USER32" over an injected display: every one of its seven
// functions, reached the way the library reaches them (by module and name).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformDisplay.h"
#include "platform/PlatformModule.h"
#include "platform/testing/DisplayTesting.h"

namespace {

using platform::DisplayDevice;
using platform::DisplayPoint;
using platform::MonitorHandle;
using platform::MonitorInfoEx;
using platform::ModuleHandle;
using platform::PfnEnumDisplayDevicesA;
using platform::PfnEnumDisplayMonitors;
using platform::PfnGetMonitorInfoA;
using platform::PfnGetSystemMetrics;
using platform::PfnMonitorFromPoint;
using platform::PfnMonitorFromRect;
using platform::PfnMonitorFromWindow;
using platform::FindLoadedModule;
using platform::FindProcAddress;
using platform::kMonitorDefaultToNearest;
using platform::kMonitorDefaultToNull;
using platform::kMonitorDefaultToPrimary;

// Puts a fixed desktop of two monitors behind the module and looks the module up by name; the
// expected numbers in the tests follow from these rectangles.
class OwnUser32 : public testing::Test {
protected:
    void SetUp() override
    {
        // Primary 1920 x 1080 at the origin, a second one 1280 x 1024 to its right.
        RECT rcFirst = {0, 0, 1920, 1080};
        // 40 rows shorter than the monitor itself, so that a test can tell the work area (bottom
        // 1040) from the full rectangle (bottom 1080).
        RECT rcFirstWork = {0, 0, 1920, 1040};
        // 56 rows shorter than the first monitor. This leaves a strip, x from 1920 to 3199 and y
        // from 1024 to 1079, that is inside the desktop's bounding box but on no monitor.
        RECT rcSecond = {1920, 0, 3200, 1024};
        // The first entry acts as the primary monitor; the point is where the cursor is.
        platform::testing::InjectMonitors({{rcFirst, rcFirstWork}, {rcSecond, rcSecond}},
                                DisplayPoint{100, 100});
        m_hUser32 = FindLoadedModule("user32.dll");
        ASSERT_NE(m_hUser32, nullptr);
    }

    // A function of the module, as a pointer of its own type.
    template <typename Fn>
    Fn Get(const char* pszName)
    {
        // The cast is not checked by anything: Fn has to be the type that belongs to pszName, or
        // the call goes through a wrong signature.
        Fn pfn = reinterpret_cast<Fn>(FindProcAddress(m_hUser32, pszName));
        // The ASSERT macros need a function that returns void, so this one only records the
        // failure and the null pointer still goes back to the caller.
        EXPECT_NE(pfn, nullptr) << pszName;
        return pfn;
    }

    ModuleHandle m_hUser32 = nullptr;
};

TEST_F(OwnUser32, MetricsDescribeTheWholeDesktop)
{
    auto pfnMetrics = Get<PfnGetSystemMetrics>("GetSystemMetrics");
    // 0 and 1 give the primary's size; 76 to 79 give the corner and size of the box around both
    // monitors: 1920 + 1280 = 3200 wide, and as high as the taller one, 1080. 80 counts the
    // monitors.
    const std::pair<int, int> kCases[] = {{0, 1920}, {1, 1080}, {76, 0},  {77, 0},
                                          {78, 3200}, {79, 1080}, {80, 2}, {81, 1}};
    for (const auto& c : kCases)
        EXPECT_EQ(pfnMetrics(c.first), c.second) << c.first;
    // The library's own call must agree with the function found by name.
    EXPECT_EQ(platform::SystemMetric(78), 3200);
}

TEST_F(OwnUser32, MonitorsAreFoundByPointRectAndWindowWithTheAskedFallback)
{
    auto pfnPoint = Get<PfnMonitorFromPoint>("MonitorFromPoint");
    auto pfnRect = Get<PfnMonitorFromRect>("MonitorFromRect");
    auto pfnWindow = Get<PfnMonitorFromWindow>("MonitorFromWindow");
    MonitorHandle hFirst = pfnPoint(DisplayPoint{0, 0}, kMonitorDefaultToNull);
    // Right edges are exclusive: x = 1920 is where the first monitor ends and already belongs to
    // the second.
    MonitorHandle hSecond = pfnPoint(DisplayPoint{1920, 0}, kMonitorDefaultToNull);
    ASSERT_NE(hFirst, nullptr);
    ASSERT_NE(hSecond, nullptr);
    EXPECT_NE(hFirst, hSecond);
    // In the uncovered strip: below the second monitor's bottom of 1024 and right of the first
    // one's edge at 1920. The three fallbacks therefore give three different answers; the nearest
    // is the second, some 26 rows away against about 580 columns to the first.
    EXPECT_EQ(pfnPoint(DisplayPoint{2500, 1050}, kMonitorDefaultToNull), nullptr);
    EXPECT_EQ(pfnPoint(DisplayPoint{2500, 1050}, kMonitorDefaultToPrimary), hFirst);
    EXPECT_EQ(pfnPoint(DisplayPoint{2500, 1050}, kMonitorDefaultToNearest), hSecond);

    // Overlaps both monitors, and the larger share decides: 120 x 100 on the first against 180 x
    // 100 on the second.
    RECT rcMostlySecond = {1800, 0, 2100, 100};
    RECT rcNowhere = {-500, -500, -400, -400};
    EXPECT_EQ(pfnRect(&rcMostlySecond, kMonitorDefaultToNull), hSecond);
    EXPECT_EQ(pfnRect(&rcNowhere, kMonitorDefaultToNull), nullptr);
    // The rectangle lies up and left of the origin, so the monitor at the origin is the nearest.
    EXPECT_EQ(pfnRect(&rcNowhere, kMonitorDefaultToNearest), hFirst);
    // A null window is on no monitor, so the fallback alone decides the answer.
    EXPECT_EQ(pfnWindow(nullptr, kMonitorDefaultToPrimary), hFirst);
    EXPECT_EQ(pfnWindow(nullptr, kMonitorDefaultToNull), nullptr);
}

// EnumDisplayMonitors callback: notes each monitor's rectangle.
int PLATFORM_WINAPI NoteMonitor(MonitorHandle, void*, RECT* pRect, intptr_t lParam)
{
    // lParam carries the address of the caller's vector, which therefore has to live until the
    // enumeration returns.
    reinterpret_cast<std::vector<RECT>*>(lParam)->push_back(*pRect);
    // A nonzero result asks for the next monitor; 0 would end the enumeration early.
    return 1;
}

TEST_F(OwnUser32, InformationEnumerationAndDevicesListEveryMonitor)
{
    auto pfnPoint = Get<PfnMonitorFromPoint>("MonitorFromPoint");
    auto pfnInfo = Get<PfnGetMonitorInfoA>("GetMonitorInfoA");
    MonitorInfoEx info;
    std::memset(&info, 0, sizeof(info));
    // The caller states the structure's size before the call, and the function checks it: the same
    // call with 39 further down fails although its monitor is valid.
    info.cbSize = sizeof(MonitorInfoEx);
    ASSERT_TRUE(pfnInfo(pfnPoint(DisplayPoint{3000, 10}, 0), &info));
    EXPECT_EQ(info.rcMonitor.left, 1920);
    EXPECT_EQ(info.rcMonitor.bottom, 1024);
    // The second monitor is not the primary, so no flag is set.
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
    info.cbSize = 39;
    EXPECT_FALSE(pfnInfo(pfnPoint(DisplayPoint{0, 0}, 0), &info));

    std::vector<RECT> rects;
    auto pfnEnum = Get<PfnEnumDisplayMonitors>("EnumDisplayMonitors");
    EXPECT_TRUE(pfnEnum(nullptr, nullptr, &NoteMonitor, reinterpret_cast<intptr_t>(&rects)));
    // Fatal, because the next check reads rects[1]. Monitors come in the order they were injected,
    // so index 1 is the right-hand one, ending at 1920 + 1280 = 3200.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].right, 3200);

    auto pfnDevices = Get<PfnEnumDisplayDevicesA>("EnumDisplayDevicesA");
    DisplayDevice device;
    device.cb = sizeof(device);
    // Devices are counted from 0 but named from 1: index 0 is DISPLAY1. Callers go up until the
    // function gives false, here at index 2, one past the last monitor.
    ASSERT_TRUE(pfnDevices(nullptr, 0, &device, 0));
    EXPECT_STREQ(device.DeviceName, "\\\\.\\DISPLAY1");
    EXPECT_EQ(device.StateFlags, 5u);
    EXPECT_TRUE(pfnDevices(nullptr, 1, &device, 0));
    EXPECT_FALSE(pfnDevices(nullptr, 2, &device, 0));
}

TEST_F(OwnUser32, CursorAndWorkAreaComeFromTheInjectedDisplay)
{
    // Starts at zero so that the 100 can only come from the call.
    DisplayPoint pt = {0, 0};
    ASSERT_TRUE(platform::CursorPosition(&pt));
    EXPECT_EQ(pt.x, 100);
    RECT rc;
    ASSERT_TRUE(platform::WorkArea(&rc));
    // 1040 is the primary's work area; the full monitor would give 1080.
    EXPECT_EQ(rc.bottom, 1040);
    platform::testing::SetWorkAreaFails(true);
    EXPECT_FALSE(platform::WorkArea(&rc));
    // Hides one function, so its lookup gives null just like that of a name the module never had.
    // The whole module is hidden last, since these lookups still go through its handle.
    platform::testing::SetMissing("GetMonitorInfoA");
    EXPECT_EQ(FindProcAddress(m_hUser32, "GetMonitorInfoA"), nullptr);
    EXPECT_EQ(FindProcAddress(m_hUser32, "NoSuchFunction"), nullptr);
    platform::testing::SetMissing("USER32");
    EXPECT_EQ(FindLoadedModule("USER32"), nullptr);
}

TEST_F(OwnUser32, OtherModulesAreStillFoundByAddressWhileItStandsIn)
{
    char szName[260];
    uintptr_t uBase = 0;
    EXPECT_TRUE(platform::ModuleFromAddress(reinterpret_cast<uintptr_t>(&platform::SystemMetric),
                                            szName, sizeof(szName), &uBase));
    // The address is that of a function linked into the test program, so the module found is the
    // program itself; this check depends on the program's file name.
    EXPECT_NE(std::string(szName).find("test_platform_display"), std::string::npos) << szName;
    // Address 16 belongs to no module. szName still holds the path from the call before, so the
    // empty text afterwards shows that a failed lookup clears it.
    EXPECT_FALSE(platform::ModuleFromAddress(16, szName, sizeof(szName), &uBase));
    EXPECT_STREQ(szName, "");
}

} // namespace
