// The display on Windows: the system's own functions, or our own "USER32"
// over the injected display while a test has set one up.
#include "platform/PlatformDisplay.h"

#include <windows.h>

#include "platform/common/OwnModules.h"

namespace platform {

namespace detail {

bool OwnModulesActive()
{
    return TestHooksActive();
}

const DisplayModel& SystemModel()
{
    // Asked only while a test uses the hooks without injected monitors: the
    // primary screen as the system reports it.
    static DisplayModel model = [] {
        DisplayModel m;
        RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        RECT rcWork = rc;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        m.monitors.push_back(Monitor{rc, rcWork});
        m.ptCursor = DisplayPoint{0, 0};
        return m;
    }();
    return model;
}

} // namespace detail

int SystemMetric(int nIndex)
{
    if (detail::OwnModulesActive())
        return detail::ModelMetric(detail::CurrentModel(), nIndex);
    return GetSystemMetrics(nIndex);
}

bool CursorPosition(DisplayPoint* pPoint)
{
    if (pPoint == nullptr)
        return false;
    if (const detail::DisplayModel* pInjected = detail::InjectedModel()) {
        *pPoint = pInjected->ptCursor;
        return true;
    }
    POINT pt;
    if (!GetCursorPos(&pt))
        return false;
    *pPoint = DisplayPoint{pt.x, pt.y};
    return true;
}

bool WorkArea(RECT* pRect)
{
    if (pRect == nullptr)
        return false;
    if (detail::OwnModulesActive()) {
        const detail::DisplayModel& model = detail::CurrentModel();
        if (detail::InjectedWorkAreaFails() || model.monitors.empty())
            return false;
        *pRect = model.monitors[0].rcWork;
        return true;
    }
    return SystemParametersInfoA(SPI_GETWORKAREA, 0, pRect, 0) != 0;
}

bool IsNtPlatform()
{
    OSVERSIONINFOA info;
    info.dwOSVersionInfoSize = sizeof(info);
#if defined(__GNUC__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    BOOL bOk = GetVersionExA(&info);
#if defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif
    return bOk && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

} // namespace platform
