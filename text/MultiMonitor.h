// The multi-monitor access behind GetVirtualDesktopSize: the seven
// multi-monitor functions of "USER32", looked up by name on first use, all
// or nothing, for the life of the process. When any is missing, single-monitor
// answers take the place of the three the library calls.
#pragma once

#include <cstdint>

#include "platform/PlatformDisplay.h"

struct MultiMonitorAccess {
    bool                             bLookedUp = false;
    bool                             bPresent = false;     // all seven found
    bool                             bNtPlatform = false;  // recorded; nothing depends on it
    platform::PfnGetSystemMetrics    pfnGetSystemMetrics = nullptr;
    platform::PfnMonitorFromWindow   pfnMonitorFromWindow = nullptr;
    platform::PfnMonitorFromRect     pfnMonitorFromRect = nullptr;
    platform::PfnMonitorFromPoint    pfnMonitorFromPoint = nullptr;
    platform::PfnEnumDisplayMonitors pfnEnumDisplayMonitors = nullptr;
    platform::PfnGetMonitorInfoA     pfnGetMonitorInfoA = nullptr;
    platform::PfnEnumDisplayDevicesA pfnEnumDisplayDevicesA = nullptr;
};

// The one pseudo-monitor of the single-monitor answers.
constexpr uintptr_t kPseudoMonitor = 0x12340042u;

// The pseudo-monitor's handle.
platform::MonitorHandle   PseudoMonitor();
// The access, looked up on the first call of the process.
const MultiMonitorAccess& MultiMonitor();
