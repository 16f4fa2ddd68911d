// The display as the window system describes it: system metrics, cursor
// position, work area, and the records and function types of the
// multi-monitor functions of "USER32" (found with PlatformModule.h).
#pragma once

#include <cstdint>

#include <vellogic/VelTypes.h>   // RECT

#if defined(_WIN32)
#  define PLATFORM_WINAPI __stdcall
#else
#  define PLATFORM_WINAPI
#endif

namespace platform {

// A point of the screen (POINT).
struct DisplayPoint {
    int32_t x;
    int32_t y;
};

using MonitorHandle = void*;

// The basic monitor information record (MONITORINFO).
struct MonitorInfo {
    uint32_t cbSize;       // set by the caller: 40, or 72 for the extended record
    RECT     rcMonitor;    // the whole monitor
    RECT     rcWork;       // the monitor without the task bar
    uint32_t dwFlags;      // kMonitorInfoPrimary for the primary monitor
};

// The extended record (MONITORINFOEXA) with the device name.
struct MonitorInfoEx : MonitorInfo {
    char     szDevice[32];
};

// A display device record (DISPLAY_DEVICEA).
struct DisplayDevice {
    uint32_t cb;
    char     DeviceName[32];
    char     DeviceString[128];
    uint32_t StateFlags;
    char     DeviceID[128];
    char     DeviceKey[128];
};

static_assert(sizeof(MonitorInfo) == 40, "MONITORINFO is 40 bytes");
static_assert(sizeof(MonitorInfoEx) == 72, "MONITORINFOEXA is 72 bytes");
static_assert(sizeof(DisplayDevice) == 424, "DISPLAY_DEVICEA is 424 bytes");

constexpr uint32_t kMonitorDefaultToNull    = 0;
constexpr uint32_t kMonitorDefaultToPrimary = 1;
constexpr uint32_t kMonitorDefaultToNearest = 2;
constexpr uint32_t kMonitorInfoPrimary      = 1;

// System metric indices.
constexpr int kMetricScreenWidth     = 0;
constexpr int kMetricScreenHeight    = 1;
constexpr int kMetricVirtualLeft     = 76;
constexpr int kMetricVirtualTop      = 77;
constexpr int kMetricVirtualWidth    = 78;
constexpr int kMetricVirtualHeight   = 79;
constexpr int kMetricMonitorCount    = 80;
constexpr int kMetricSameDisplayForm = 81;

// The multi-monitor functions of "USER32", by their names there.
using MonitorEnumProc          = int (PLATFORM_WINAPI*)(MonitorHandle hMonitor, void* hdc,
                                                        RECT* pRect, intptr_t lParam);
using PfnGetSystemMetrics      = int (PLATFORM_WINAPI*)(int nIndex);
using PfnMonitorFromWindow     = MonitorHandle (PLATFORM_WINAPI*)(void* hWnd, uint32_t dwFlags);
using PfnMonitorFromRect       = MonitorHandle (PLATFORM_WINAPI*)(const RECT* pRect,
                                                                 uint32_t dwFlags);
using PfnMonitorFromPoint      = MonitorHandle (PLATFORM_WINAPI*)(DisplayPoint pt,
                                                                  uint32_t dwFlags);
using PfnEnumDisplayMonitors   = int (PLATFORM_WINAPI*)(void* hdc, const RECT* pClip,
                                                        MonitorEnumProc pfnEnum,
                                                        intptr_t lParam);
using PfnGetMonitorInfoA       = int (PLATFORM_WINAPI*)(MonitorHandle hMonitor,
                                                        MonitorInfo* pInfo);
using PfnEnumDisplayDevicesA   = int (PLATFORM_WINAPI*)(const char* pszDevice, uint32_t nDevice,
                                                        DisplayDevice* pDevice,
                                                        uint32_t dwFlags);

// The system's own GetSystemMetrics (not the looked-up one).
int         SystemMetric(int nIndex);
// The cursor position (GetCursorPos); false when it cannot be read.
bool        CursorPosition(DisplayPoint* pPoint);
// The primary monitor's work area (SystemParametersInfoA, action 48); false
// when it cannot be had.
bool        WorkArea(RECT* pRect);
// Whether the platform counts as an NT platform (GetVersionExA).
bool        IsNtPlatform();

} // namespace platform
