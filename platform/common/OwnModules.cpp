// Our own "USER32": the seven multi-monitor functions over a display model,
// the injected one while a test build's display hooks have set one up.
#include "platform/common/OwnModules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/TestSeams.h"

namespace platform::detail {

namespace {

// Notes a lookup in our own "USER32" for the display hooks, where linked.
void RecordLookup(const char* pszWhat)
{
    // The text is copied into the hooks' list of strings, so the caller's buffer need not outlive
    // the call. Without hook state nothing is recorded.
    if (DisplayHookState* pHooks = DisplayHooks())
        pHooks->lookups.push_back(pszWhat);
}

// The name the display hooks make missing ("" when none or no hooks).
const char* MissingName()
{
    // The returned pointer may point into the hook state's own string, so it is for immediate
    // comparison: a later change of strMissing may invalidate it.
    const DisplayHookState* pHooks = DisplayHooks();
    return pHooks != nullptr ? pHooks->strMissing.c_str() : "";
}

// The handle of our own "USER32": the address of a private marker.
char g_user32Marker;

// Monitor handles are 0x4D4F0001 + index ("MO" + number).
constexpr uintptr_t kMonitorHandleBase = 0x4D4F0001u;

// ASCII comparison without regard to case.
bool SameName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // The bytes are taken as unsigned and only a..z are folded, so bytes above 0x7F must match
        // exactly and the locale plays no part.
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z')
            ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z')
            cb = static_cast<unsigned char>(cb - 'a' + 'A');
        // A shorter name differs here at its terminator, so the loop never reads past the end of
        // either text.
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
}

// The handle of the monitor at index nIndex.
MonitorHandle HandleOf(size_t nIndex)
{
    return reinterpret_cast<MonitorHandle>(kMonitorHandleBase + nIndex);
}

// The index of a monitor handle in the model, or -1.
long IndexOf(const DisplayModel& model, MonitorHandle hMonitor)
{
    // The subtraction is unsigned: a handle below the base, null included, wraps round to a huge
    // number, so the one comparison below refuses handles on both sides of the range. With two
    // monitors 0x4D4F0002 gives index 1; with one monitor it gives -1.
    uintptr_t u = reinterpret_cast<uintptr_t>(hMonitor) - kMonitorHandleBase;
    return u < model.monitors.size() ? static_cast<long>(u) : -1;
}

// Whether pt lies in rc (right and bottom excluded).
bool Contains(const RECT& rc, DisplayPoint pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// The area two rectangles share (0 when they do not meet).
long long SharedArea(const RECT& a, const RECT& b)
{
    // One operand is widened before the subtraction, so the difference is formed in long long.
    // Spans 0..1024 and 1000..1100 give 1024 - 1000 = 24; spans that lie apart give a negative
    // number.
    long long nWidth = static_cast<long long>(std::min(a.right, b.right)) - std::max(a.left, b.left);
    long long nHeight = static_cast<long long>(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    // Both extents must be tested: for rectangles apart in both directions, two negative numbers
    // would multiply to a positive area.
    return nWidth > 0 && nHeight > 0 ? nWidth * nHeight : 0;
}

// Squared distance from pt to the nearest point of rc.
long long DistanceSquared(const RECT& rc, DisplayPoint pt)
{
    // The right edge is excluded, so the nearest column inside is right - 1, hence the + 1: with
    // right = 1024, x = 1024 is at distance 1 and x = 1023 at 0. The rows below work the same way.
    long long dx = pt.x < rc.left ? rc.left - pt.x : (pt.x >= rc.right ? pt.x - rc.right + 1 : 0);
    long long dy = pt.y < rc.top ? rc.top - pt.y : (pt.y >= rc.bottom ? pt.y - rc.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// The answer when no monitor matches: null, the primary or the nearest one.
MonitorHandle Fallback(const DisplayModel& model, uint32_t dwFlags, DisplayPoint ptNear)
{
    // This comes before the flags, because even the default to the primary has no handle to give
    // in an empty model.
    if (model.monitors.empty())
        return nullptr;
    if (dwFlags == kMonitorDefaultToPrimary)
        return HandleOf(0);
    if (dwFlags != kMonitorDefaultToNearest)
        return nullptr;
    size_t nBest = 0;
    // The strict comparison keeps the lower index when two monitors are equally near.
    for (size_t i = 1; i < model.monitors.size(); ++i)
        if (DistanceSquared(model.monitors[i].rcMonitor, ptNear) <
            DistanceSquared(model.monitors[nBest].rcMonitor, ptNear))
            nBest = i;
    return HandleOf(nBest);
}

// Callers reach this and the functions below through an untyped ProcAddress, so parameters and
// calling convention must stay as the callers' casts expect.
int PLATFORM_WINAPI OwnGetSystemMetrics(int nIndex)
{
    return ModelMetric(CurrentModel(), nIndex);
}

MonitorHandle PLATFORM_WINAPI OwnMonitorFromWindow(void*, uint32_t dwFlags)
{
    // The model has no windows: every window lies on no monitor.
    return Fallback(CurrentModel(), dwFlags, DisplayPoint{0, 0});
}

MonitorHandle PLATFORM_WINAPI OwnMonitorFromRect(const RECT* pRect, uint32_t dwFlags)
{
    const DisplayModel& model = CurrentModel();
    if (pRect == nullptr)
        return Fallback(model, dwFlags, DisplayPoint{0, 0});
    // Starting from 0 with a strict comparison means that a monitor which merely touches the
    // rectangle is not chosen, and that the first of equal areas wins. A rectangle spanning x
    // 1000..1100, 100 high, shares 2400 with a monitor at 0..1024 and 7600 with one at 1024..2048,
    // so the second is returned.
    long long nBestArea = 0;
    MonitorHandle hBest = nullptr;
    for (size_t i = 0; i < model.monitors.size(); ++i) {
        long long nArea = SharedArea(model.monitors[i].rcMonitor, *pRect);
        if (nArea > nBestArea) {
            nBestArea = nArea;
            hBest = HandleOf(i);
        }
    }
    // Nearness is measured from the rectangle's top left corner alone, not from its closest edge.
    return hBest != nullptr ? hBest
                            : Fallback(model, dwFlags, DisplayPoint{pRect->left, pRect->top});
}

MonitorHandle PLATFORM_WINAPI OwnMonitorFromPoint(DisplayPoint pt, uint32_t dwFlags)
{
    const DisplayModel& model = CurrentModel();
    // Where monitors overlap, the one with the lower index answers.
    for (size_t i = 0; i < model.monitors.size(); ++i)
        if (Contains(model.monitors[i].rcMonitor, pt))
            return HandleOf(i);
    return Fallback(model, dwFlags, pt);
}

int PLATFORM_WINAPI OwnEnumDisplayMonitors(void* hdc, const RECT* pClip, MonitorEnumProc pfnEnum,
                                           intptr_t lParam)
{
    if (pfnEnum == nullptr)
        return 0;
    const DisplayModel& model = CurrentModel();
    for (size_t i = 0; i < model.monitors.size(); ++i) {
        // The callback gets a pointer to a copy, so writing to the rectangle cannot alter the
        // model. It is the whole monitor, even when pClip covers only a part.
        RECT rc = model.monitors[i].rcMonitor;
        if (pClip != nullptr && SharedArea(rc, *pClip) == 0)
            continue;
        // A callback that returns 0 ends the walk, yet the result is still 1; only a null callback
        // gives 0.
        if (!pfnEnum(HandleOf(i), hdc, &rc, lParam))
            break;
    }
    return 1;
}

int PLATFORM_WINAPI OwnGetMonitorInfoA(MonitorHandle hMonitor, MonitorInfo* pInfo)
{
    const DisplayModel& model = CurrentModel();
    long nIndex = IndexOf(model, hMonitor);
    // The caller must set cbSize beforehand; a record declared too small is refused before
    // anything is written to it.
    if (nIndex < 0 || pInfo == nullptr || pInfo->cbSize < sizeof(MonitorInfo))
        return 0;
    const Monitor& monitor = model.monitors[static_cast<size_t>(nIndex)];
    pInfo->rcMonitor = monitor.rcMonitor;
    pInfo->rcWork = monitor.rcWork;
    pInfo->dwFlags = nIndex == 0 ? kMonitorInfoPrimary : 0;
    // The size is the only sign that the caller's record is the longer one; the cast and the write
    // of the name depend on it. Index 0 is named DISPLAY1, the same numbering as in
    // OwnEnumDisplayDevicesA.
    if (pInfo->cbSize >= sizeof(MonitorInfoEx)) {
        MonitorInfoEx* pEx = static_cast<MonitorInfoEx*>(pInfo);
        std::snprintf(pEx->szDevice, sizeof(pEx->szDevice), "\\\\.\\DISPLAY%ld", nIndex + 1);
    }
    return 1;
}

int PLATFORM_WINAPI OwnEnumDisplayDevicesA(const char* pszDevice, uint32_t nDevice,
                                           DisplayDevice* pDevice, uint32_t)
{
    const DisplayModel& model = CurrentModel();
    // Only the list of devices themselves is answered, not a query about a named device. An index
    // past the last monitor gives 0, which ends a caller's counting loop.
    if (pszDevice != nullptr || pDevice == nullptr || pDevice->cb < sizeof(DisplayDevice) ||
        nDevice >= model.monitors.size())
        return 0;
    // The clearing below would wipe the caller's size, so it is kept and put back, even when it is
    // larger than the record known here.
    uint32_t cb = pDevice->cb;
    std::memset(pDevice, 0, sizeof(DisplayDevice));
    pDevice->cb = cb;
    std::snprintf(pDevice->DeviceName, sizeof(pDevice->DeviceName), "\\\\.\\DISPLAY%u",
                  nDevice + 1);
    std::snprintf(pDevice->DeviceString, sizeof(pDevice->DeviceString), "Display %u",
                  nDevice + 1);
    // Attached to the desktop (1), and the primary device (4) for the first.
    pDevice->StateFlags = nDevice == 0 ? 1u | 4u : 1u;
    return 1;
}

struct OwnExport {
    const char* pszName;
    ProcAddress pfn;
};

// A function of any type as a ProcAddress.
template <typename Fn>
ProcAddress AsProc(Fn pfn)
{
    return reinterpret_cast<ProcAddress>(pfn);
}

// The functions of our own "USER32".
const OwnExport* User32Exports(size_t* pnCount)
{
    // The table is static, so the pointer handed out stays valid after the return.
    static const OwnExport kExports[] = {
        {"GetSystemMetrics", AsProc(&OwnGetSystemMetrics)},
        {"MonitorFromWindow", AsProc(&OwnMonitorFromWindow)},
        {"MonitorFromRect", AsProc(&OwnMonitorFromRect)},
        {"MonitorFromPoint", AsProc(&OwnMonitorFromPoint)},
        {"EnumDisplayMonitors", AsProc(&OwnEnumDisplayMonitors)},
        {"GetMonitorInfoA", AsProc(&OwnGetMonitorInfoA)},
        {"EnumDisplayDevicesA", AsProc(&OwnEnumDisplayDevicesA)},
    };
    *pnCount = sizeof(kExports) / sizeof(kExports[0]);
    return kExports;
}

} // namespace

bool OwnModuleNamed(const char* pszName, ModuleHandle* phModule)
{
    if (pszName == nullptr || !(SameName(pszName, "USER32") || SameName(pszName, "USER32.DLL")))
        return false;
    // Both spellings are recorded as one text, and before the missing test, so a lookup that is
    // made to fail is noted too.
    RecordLookup("module USER32");
    *phModule = SameName(MissingName(), "USER32") ? nullptr : &g_user32Marker;
    // True with a null handle tells a caller that the name is ours but missing, which differs from
    // a name we do not provide.
    return true;
}

ModuleHandle FindOwnModule(const char* pszName)
{
    ModuleHandle hModule = nullptr;
    return OwnModuleNamed(pszName, &hModule) ? hModule : nullptr;
}

bool IsOwnModule(ModuleHandle hModule)
{
    return hModule == &g_user32Marker;
}

ProcAddress FindOwnExport(ModuleHandle hModule, const char* pszName)
{
    if (!IsOwnModule(hModule) || pszName == nullptr)
        return nullptr;
    // Recorded before the search, so names that are missing or unknown also appear in the list.
    RecordLookup(pszName);
    // Function names are compared with case, unlike module names.
    if (std::strcmp(MissingName(), pszName) == 0)
        return nullptr;
    size_t nCount = 0;
    const OwnExport* pExports = User32Exports(&nCount);
    for (size_t i = 0; i < nCount; ++i)
        if (std::strcmp(pExports[i].pszName, pszName) == 0)
            return pExports[i].pfn;
    return nullptr;
}

const DisplayModel* InjectedModel()
{
    // The flag decides, not the monitor list, so an injected display without monitors still counts
    // as injected.
    const DisplayHookState* pHooks = DisplayHooks();
    return pHooks != nullptr && pHooks->bInjected ? &pHooks->model : nullptr;
}

bool InjectedWorkAreaFails()
{
    const DisplayHookState* pHooks = DisplayHooks();
    return pHooks != nullptr && pHooks->bWorkAreaFails;
}

bool TestHooksActive()
{
    const DisplayHookState* pHooks = DisplayHooks();
    return pHooks != nullptr && pHooks->bActive;
}

const DisplayModel& CurrentModel()
{
    // The choice is made anew at each call, so a display injected later takes effect without
    // another module or function lookup.
    const DisplayModel* pInjected = InjectedModel();
    return pInjected != nullptr ? *pInjected : SystemModel();
}

int ModelMetric(const DisplayModel& model, int nIndex)
{
    // Without monitors every index gives 0, kMetricSameDisplayForm included, and the access to the
    // first monitor below would be invalid.
    if (model.monitors.empty())
        return 0;
    const RECT& rcPrimary = model.monitors[0].rcMonitor;
    // The bounding rectangle grows from the primary monitor. With monitors at x 0..1024 and
    // -800..0, the left edge becomes -800 and the virtual width 1024 + 800 = 1824, while the
    // screen width stays 1024.
    RECT rcAll = rcPrimary;
    for (const Monitor& monitor : model.monitors) {
        rcAll.left = std::min(rcAll.left, monitor.rcMonitor.left);
        rcAll.top = std::min(rcAll.top, monitor.rcMonitor.top);
        rcAll.right = std::max(rcAll.right, monitor.rcMonitor.right);
        rcAll.bottom = std::max(rcAll.bottom, monitor.rcMonitor.bottom);
    }
    switch (nIndex) {
    case kMetricScreenWidth:     return rcPrimary.right - rcPrimary.left;
    case kMetricScreenHeight:    return rcPrimary.bottom - rcPrimary.top;
    case kMetricVirtualLeft:     return rcAll.left;
    case kMetricVirtualTop:      return rcAll.top;
    case kMetricVirtualWidth:    return rcAll.right - rcAll.left;
    case kMetricVirtualHeight:   return rcAll.bottom - rcAll.top;
    case kMetricMonitorCount:    return static_cast<int>(model.monitors.size());
    case kMetricSameDisplayForm: return 1;
    default:                     return 0;
    }
}

} // namespace platform::detail
