// Where the test hooks of platform/testing/ reach into the platform layer.
// What ships links the defaults (platform/common/NoDisplayHooks.cpp and, off
// Windows, platform/posix/NoRegistryHook.cpp): no hook state at all. A test
// program or the library's test build links the definitions of
// platform/testing/*.cpp, which take their place at link time.
#pragma once

#include <string>
#include <vector>

#include "platform/common/OwnModules.h"

namespace platform::detail {

// What the display hooks of platform/testing/DisplayTesting.h have set.
struct DisplayHookState {
    bool                     bActive = false;     // any hook was used
    bool                     bInjected = false;
    DisplayModel             model;
    std::string              strMissing;
    bool                     bWorkAreaFails = false;
    std::vector<std::string> lookups;
};

// The display hooks' state; null where no test hooks are linked.
DisplayHookState* DisplayHooks();
// The registry stand-in's root folder a test has set; null for the build's own.
const char*       RegistryRootOverride();

} // namespace platform::detail
