// Modules that the platform layer provides itself: our own "USER32" with the
// multi-monitor functions over a model of the display. Off Windows it is the
// only "USER32"; on Windows it stands in while a test has injected a display.
#pragma once

#include <vector>

#include "platform/PlatformDisplay.h"
#include "platform/PlatformModule.h"

namespace platform::detail {

struct Monitor {
    RECT rcMonitor;
    RECT rcWork;
};

// The display: monitors (the first is the primary one) and the cursor.
struct DisplayModel {
    std::vector<Monitor> monitors;
    DisplayPoint         ptCursor;
};

// Whether the own modules take the place of the system's ones.
bool                OwnModulesActive();
// True when pszName names an own module; *phModule is then its handle, or
// null while a test makes it missing.
bool                OwnModuleNamed(const char* pszName, ModuleHandle* phModule);
// The own module of that name (null when there is none or it is missing).
ModuleHandle        FindOwnModule(const char* pszName);
// Whether hModule is a handle that FindOwnModule gave.
bool                IsOwnModule(ModuleHandle hModule);
// A function of an own module by name; null when it has none or a test makes
// it missing.
ProcAddress         FindOwnExport(ModuleHandle hModule, const char* pszName);

// The injected display, or null when no test has injected one.
const DisplayModel* InjectedModel();
// Whether a test has used any of the display hooks.
bool                TestHooksActive();
// Whether a test makes the work-area query fail.
bool                InjectedWorkAreaFails();
// The display the own "USER32" describes: the injected one, else the
// platform's own (SystemModel, one per platform).
const DisplayModel& CurrentModel();
const DisplayModel& SystemModel();

// System metrics of a model (0, 1 and 76..81; 0 for any other index).
int                 ModelMetric(const DisplayModel& model, int nIndex);

} // namespace platform::detail
