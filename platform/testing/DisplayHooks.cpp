// The display hooks of platform/testing/DisplayTesting.h over the state that
// our own "USER32" reads (platform/common/TestSeams.h). Test-only.
#include "platform/testing/DisplayTesting.h"

#include "platform/common/TestSeams.h"

namespace platform::detail {

DisplayHookState* DisplayHooks()
{
    // Built on the first call and kept until exit, so the hooks below all change the same object;
    // no lock is taken here.
    static DisplayHookState state;
    return &state;
}

} // namespace platform::detail

namespace platform::testing {

void InjectMonitors(const std::vector<TestMonitor>& monitors, DisplayPoint pt)
{
    detail::DisplayHookState& hooks = *detail::DisplayHooks();
    hooks.bActive = true;
    hooks.bInjected = true;
    // Clearing first makes a second call replace the earlier monitors instead of adding to them;
    // the caller's order is kept.
    hooks.model.monitors.clear();
    for (const TestMonitor& monitor : monitors)
        hooks.model.monitors.push_back(detail::Monitor{monitor.rcMonitor, monitor.rcWork});
    hooks.model.ptCursor = pt;
}

void SetCursor(DisplayPoint pt)
{
    // Leaves bInjected and the monitor list as they were, unlike InjectMonitors.
    detail::DisplayHooks()->bActive = true;
    detail::DisplayHooks()->model.ptCursor = pt;
}

void SetMissing(const char* pszName)
{
    detail::DisplayHooks()->bActive = true;
    // Each call overwrites the name set before, so one name at most is held; null leaves it empty.
    detail::DisplayHooks()->strMissing = pszName != nullptr ? pszName : "";
}

void SetWorkAreaFails(bool bFails)
{
    detail::DisplayHooks()->bActive = true;
    detail::DisplayHooks()->bWorkAreaFails = bFails;
}

std::vector<std::string> Lookups()
{
    return detail::DisplayHooks()->lookups;
}

} // namespace platform::testing
