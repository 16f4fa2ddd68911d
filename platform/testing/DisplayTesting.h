// Test-only control of the display: injected monitors and cursor, and the
// multi-monitor functions made missing. The library never includes this.
// Set it up before the first desktop query of the process: the library looks
// the multi-monitor functions up once per process.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformDisplay.h"

namespace platform::testing {

struct TestMonitor {
    RECT rcMonitor;
    RECT rcWork;
};

// Replaces the display by these monitors (the first is the primary one) and
// the cursor by pt. From now on "USER32" is our own on every platform.
void        InjectMonitors(const std::vector<TestMonitor>& monitors, DisplayPoint pt);
// Moves the injected cursor.
void        SetCursor(DisplayPoint pt);
// Makes one of the seven multi-monitor functions missing from "USER32" (or,
// with "USER32", the whole module); null makes everything present again.
void        SetMissing(const char* pszName);
// Makes the work-area query fail (true) or answer again (false).
void        SetWorkAreaFails(bool bFails);
// Every lookup made in our own "USER32" so far: "module USER32", then the
// function names, in order.
std::vector<std::string> Lookups();

} // namespace platform::testing
