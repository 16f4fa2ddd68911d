// GetVirtualDesktopSize, and the multi-monitor access it goes through: the
// seven multi-monitor functions of "USER32", looked up once per process, all
// or nothing, with single-monitor answers standing in when any is missing.
#include <cstring>

#include <vellogic/MyText.h>

#include "platform/PlatformModule.h"
#include "text/MultiMonitor.h"

using namespace platform;

namespace {

// The process-wide outcome of the one lookup; never released.
MultiMonitorAccess g_multiMonitor;

// A function of hModule by name, as a pointer of its own type (null if missing).
template <typename Fn>
Fn LookUp(ModuleHandle hModule, const char* pszName)
{
    return reinterpret_cast<Fn>(FindProcAddress(hModule, pszName));
}

// Single-monitor GetSystemMetrics: the virtual desktop is the primary screen.
int PLATFORM_WINAPI SingleGetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case kMetricVirtualLeft:
    case kMetricVirtualTop:      return 0;
    case kMetricVirtualWidth:    return SystemMetric(kMetricScreenWidth);
    case kMetricVirtualHeight:   return SystemMetric(kMetricScreenHeight);
    case kMetricMonitorCount:
    case kMetricSameDisplayForm: return 1;
    default:                     return SystemMetric(nIndex);
    }
}

// Single-monitor MonitorFromPoint: the pseudo-monitor when a fallback is asked
// for or the point lies on the primary screen, else none.
MonitorHandle PLATFORM_WINAPI SingleMonitorFromPoint(DisplayPoint pt, uint32_t dwFlags)
{
    bool bOnScreen = pt.x >= 0 && pt.x < SystemMetric(kMetricScreenWidth) && pt.y >= 0 &&
                     pt.y < SystemMetric(kMetricScreenHeight);
    if ((dwFlags & (kMonitorDefaultToPrimary | kMonitorDefaultToNearest)) != 0 || bOnScreen)
        return PseudoMonitor();
    return nullptr;
}

// Single-monitor GetMonitorInfoA: the primary screen, for the pseudo-monitor only.
int PLATFORM_WINAPI SingleGetMonitorInfo(MonitorHandle hMonitor, MonitorInfo* pInfo)
{
    if (hMonitor != PseudoMonitor() || pInfo == nullptr ||
        pInfo->cbSize < sizeof(MonitorInfo))
        return 0;
    RECT rcWork;
    if (!WorkArea(&rcWork))
        return 0;
    RECT rcMonitor = {0, 0, SystemMetric(kMetricScreenWidth), SystemMetric(kMetricScreenHeight)};
    pInfo->rcMonitor = rcMonitor;
    pInfo->rcWork = rcWork;
    pInfo->dwFlags = kMonitorInfoPrimary;
    if (pInfo->cbSize >= sizeof(MonitorInfoEx)) {
        MonitorInfoEx* pEx = static_cast<MonitorInfoEx*>(pInfo);
        static const char kDevice[] = "DISPLAY";
        static_assert(sizeof(kDevice) <= sizeof(pEx->szDevice), "device name fits");
        std::memcpy(pEx->szDevice, kDevice, sizeof(kDevice));
    }
    return 1;
}

// Looks the seven functions up in the loaded "USER32"; keeps all of them or
// none, and puts the single-monitor answers in place of the used three.
void LookUpMultiMonitor(MultiMonitorAccess& access)
{
    access.bLookedUp = true;
    access.bNtPlatform = IsNtPlatform();
    ModuleHandle hUser32 = FindLoadedModule("USER32");
    if (hUser32 != nullptr) {
        access.pfnGetSystemMetrics = LookUp<PfnGetSystemMetrics>(hUser32, "GetSystemMetrics");
        access.pfnMonitorFromWindow = LookUp<PfnMonitorFromWindow>(hUser32, "MonitorFromWindow");
        access.pfnMonitorFromRect = LookUp<PfnMonitorFromRect>(hUser32, "MonitorFromRect");
        access.pfnMonitorFromPoint = LookUp<PfnMonitorFromPoint>(hUser32, "MonitorFromPoint");
        access.pfnEnumDisplayMonitors =
            LookUp<PfnEnumDisplayMonitors>(hUser32, "EnumDisplayMonitors");
        access.pfnGetMonitorInfoA = LookUp<PfnGetMonitorInfoA>(hUser32, "GetMonitorInfoA");
        access.pfnEnumDisplayDevicesA =
            LookUp<PfnEnumDisplayDevicesA>(hUser32, "EnumDisplayDevicesA");
    }
    access.bPresent = access.pfnGetSystemMetrics != nullptr &&
                      access.pfnMonitorFromWindow != nullptr &&
                      access.pfnMonitorFromRect != nullptr &&
                      access.pfnMonitorFromPoint != nullptr &&
                      access.pfnEnumDisplayMonitors != nullptr &&
                      access.pfnGetMonitorInfoA != nullptr &&
                      access.pfnEnumDisplayDevicesA != nullptr;
    if (access.bPresent)
        return;
    bool bNtPlatform = access.bNtPlatform;
    access = MultiMonitorAccess{};
    access.bLookedUp = true;
    access.bNtPlatform = bNtPlatform;
    access.pfnGetSystemMetrics = &SingleGetSystemMetrics;
    access.pfnMonitorFromPoint = &SingleMonitorFromPoint;
    access.pfnGetMonitorInfoA = &SingleGetMonitorInfo;
}

// Width or height of the monitor that holds the cursor (the primary one when
// the cursor lies on none); 0 when the monitor cannot be read.
long CursorMonitorSize(const MultiMonitorAccess& access, bool bWidth)
{
    DisplayPoint pt = {0, 0};
    CursorPosition(&pt);
    MonitorHandle hMonitor = access.pfnMonitorFromPoint(pt, kMonitorDefaultToPrimary);
    MonitorInfo info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(MonitorInfo);
    if (!access.pfnGetMonitorInfoA(hMonitor, &info))
        return 0;
    return bWidth ? info.rcMonitor.right - info.rcMonitor.left
                  : info.rcMonitor.bottom - info.rcMonitor.top;
}

} // namespace

MonitorHandle PseudoMonitor()
{
    return reinterpret_cast<MonitorHandle>(kPseudoMonitor);
}

const MultiMonitorAccess& MultiMonitor()
{
    if (!g_multiMonitor.bLookedUp)
        LookUpMultiMonitor(g_multiMonitor);
    return g_multiMonitor;
}

long GetVirtualDesktopSize(int bWidth, int bPrimary, int bUnderCursor)
{
    const MultiMonitorAccess& access = MultiMonitor();
    if (bPrimary != 0)
        return access.pfnGetSystemMetrics(bWidth != 0 ? kMetricScreenWidth : kMetricScreenHeight);
    if (bUnderCursor != 0)
        return CursorMonitorSize(access, bWidth != 0);
    return access.pfnGetSystemMetrics(bWidth != 0 ? kMetricVirtualWidth : kMetricVirtualHeight);
}
