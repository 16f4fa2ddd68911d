// The display on POSIX systems. When an X display is there and libX11 (with
// libXrandr or libXinerama for the monitors) loads at run time, the sizes are
// the X screen's; otherwise there is one 1024 x 768 screen. The work area is
// the whole monitor: X has no task bar of its own to leave out.
#include "platform/PlatformDisplay.h"

#include <algorithm>
#include <dlfcn.h>

#include "platform/common/OwnModules.h"

namespace platform {

namespace detail {

namespace {

struct XDisplayTag;                 // Xlib's opaque Display
using XWindow = unsigned long;      // XID

// The Xrandr monitor record (XRRMonitorInfo).
struct XRandrMonitor {
    unsigned long name;
    int           primary;
    int           automatic;
    int           noutput;
    int           x, y, width, height, mwidth, mheight;
    unsigned long* outputs;
};

// The Xinerama screen record (XineramaScreenInfo).
struct XineramaScreen {
    int   screen_number;
    short x_org, y_org, width, height;
};

// The X functions used here, loaded once; hDisplay null when there is no X.
struct XAccess {
    XDisplayTag* hDisplay = nullptr;
    XWindow      root = 0;
    int (*pfnQueryPointer)(XDisplayTag*, XWindow, XWindow*, XWindow*, int*, int*, int*, int*,
                           unsigned int*) = nullptr;
};

// A symbol of a loaded library as a function pointer of type Fn (null if absent).
template <typename Fn>
Fn Symbol(void* hLib, const char* pszName)
{
    return hLib != nullptr ? reinterpret_cast<Fn>(dlsym(hLib, pszName)) : nullptr;
}

// A monitor record of the rectangle (x, y, width, height).
Monitor MonitorOf(int x, int y, int nWidth, int nHeight)
{
    RECT rc = {x, y, x + nWidth, y + nHeight};
    return Monitor{rc, rc};
}

// The monitors Xrandr reports, primary first; empty when it cannot tell.
std::vector<Monitor> RandrMonitors(XDisplayTag* hDisplay, XWindow root)
{
    std::vector<Monitor> monitors;
    void* hLib = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
    auto pfnGet = Symbol<XRandrMonitor* (*)(XDisplayTag*, XWindow, int, int*)>(hLib, "XRRGetMonitors");
    auto pfnFree = Symbol<void (*)(XRandrMonitor*)>(hLib, "XRRFreeMonitors");
    if (pfnGet == nullptr || pfnFree == nullptr)
        return monitors;
    int nCount = 0;
    XRandrMonitor* pMonitors = pfnGet(hDisplay, root, 1, &nCount);
    if (pMonitors == nullptr)
        return monitors;
    for (int i = 0; i < nCount; ++i) {
        const XRandrMonitor& m = pMonitors[i];
        auto it = m.primary ? monitors.begin() : monitors.end();
        monitors.insert(it, MonitorOf(m.x, m.y, m.width, m.height));
    }
    pfnFree(pMonitors);
    return monitors;
}

// The screens Xinerama reports, the first as the primary; empty when it cannot tell.
std::vector<Monitor> XineramaMonitors(XDisplayTag* hDisplay, int (*pfnXFree)(void*))
{
    std::vector<Monitor> monitors;
    void* hLib = dlopen("libXinerama.so.1", RTLD_NOW | RTLD_LOCAL);
    auto pfnActive = Symbol<int (*)(XDisplayTag*)>(hLib, "XineramaIsActive");
    auto pfnQuery = Symbol<XineramaScreen* (*)(XDisplayTag*, int*)>(hLib, "XineramaQueryScreens");
    if (pfnActive == nullptr || pfnQuery == nullptr || !pfnActive(hDisplay))
        return monitors;
    int nCount = 0;
    XineramaScreen* pScreens = pfnQuery(hDisplay, &nCount);
    if (pScreens == nullptr)
        return monitors;
    for (int i = 0; i < nCount; ++i)
        monitors.push_back(MonitorOf(pScreens[i].x_org, pScreens[i].y_org, pScreens[i].width,
                                     pScreens[i].height));
    if (pfnXFree != nullptr)
        pfnXFree(pScreens);
    return monitors;
}

// Opens the X display once and reads its monitors into pModel; false without X.
bool ProbeX(XAccess* pAccess, DisplayModel* pModel)
{
    void* hX11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    auto pfnOpen = Symbol<XDisplayTag* (*)(const char*)>(hX11, "XOpenDisplay");
    auto pfnScreen = Symbol<int (*)(XDisplayTag*)>(hX11, "XDefaultScreen");
    auto pfnWidth = Symbol<int (*)(XDisplayTag*, int)>(hX11, "XDisplayWidth");
    auto pfnHeight = Symbol<int (*)(XDisplayTag*, int)>(hX11, "XDisplayHeight");
    auto pfnRoot = Symbol<XWindow (*)(XDisplayTag*)>(hX11, "XDefaultRootWindow");
    auto pfnXFree = Symbol<int (*)(void*)>(hX11, "XFree");
    if (pfnOpen == nullptr || pfnScreen == nullptr || pfnWidth == nullptr ||
        pfnHeight == nullptr || pfnRoot == nullptr)
        return false;
    XDisplayTag* hDisplay = pfnOpen(nullptr);
    if (hDisplay == nullptr)
        return false;
    pAccess->hDisplay = hDisplay;
    pAccess->root = pfnRoot(hDisplay);
    pAccess->pfnQueryPointer = Symbol<decltype(pAccess->pfnQueryPointer)>(hX11, "XQueryPointer");
    // Under Xinerama, RandR sees only the first screen: the list with more
    // monitors is the true one.
    pModel->monitors = RandrMonitors(hDisplay, pAccess->root);
    std::vector<Monitor> xinerama = XineramaMonitors(hDisplay, pfnXFree);
    if (xinerama.size() > pModel->monitors.size())
        pModel->monitors = xinerama;
    if (pModel->monitors.empty()) {
        int nScreen = pfnScreen(hDisplay);
        pModel->monitors.push_back(
            MonitorOf(0, 0, pfnWidth(hDisplay, nScreen), pfnHeight(hDisplay, nScreen)));
    }
    return true;
}

struct SystemDisplay {
    XAccess      x;
    DisplayModel model;
};

// The system's display, found on first use and kept for the process.
SystemDisplay& System()
{
    static SystemDisplay display = [] {
        SystemDisplay d;
        if (!ProbeX(&d.x, &d.model))
            d.model.monitors.assign(1, MonitorOf(0, 0, 1024, 768));
        d.model.ptCursor = DisplayPoint{0, 0};
        return d;
    }();
    return display;
}

} // namespace

bool OwnModulesActive()
{
    return true;
}

const DisplayModel& SystemModel()
{
    return System().model;
}

} // namespace detail

int SystemMetric(int nIndex)
{
    return detail::ModelMetric(detail::CurrentModel(), nIndex);
}

bool CursorPosition(DisplayPoint* pPoint)
{
    if (pPoint == nullptr)
        return false;
    if (const detail::DisplayModel* pInjected = detail::InjectedModel()) {
        *pPoint = pInjected->ptCursor;
        return true;
    }
    detail::SystemDisplay& system = detail::System();
    if (system.x.hDisplay != nullptr && system.x.pfnQueryPointer != nullptr) {
        detail::XWindow root = 0, child = 0;
        int nRootX = 0, nRootY = 0, nWinX = 0, nWinY = 0;
        unsigned int uMask = 0;
        if (!system.x.pfnQueryPointer(system.x.hDisplay, system.x.root, &root, &child, &nRootX,
                                      &nRootY, &nWinX, &nWinY, &uMask))
            return false;
        *pPoint = DisplayPoint{nRootX, nRootY};
        return true;
    }
    *pPoint = system.model.ptCursor;
    return true;
}

bool WorkArea(RECT* pRect)
{
    if (pRect == nullptr || detail::InjectedWorkAreaFails())
        return false;
    const detail::DisplayModel& model = detail::CurrentModel();
    if (model.monitors.empty())
        return false;
    *pRect = model.monitors[0].rcWork;
    return true;
}

bool IsNtPlatform()
{
    return true;
}

} // namespace platform
