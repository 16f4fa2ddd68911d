// Test-only hook of the registry stand-in (non-Windows builds): where its root
// folder is. The library never includes this header; on Windows the registry
// is the real one and there is no hook.
#pragma once

#if defined(__GNUC__) && !defined(_WIN32)
#  define PLATFORM_TEST_HOOK __attribute__((visibility("default")))
#else
#  define PLATFORM_TEST_HOOK
#endif

namespace platform {

// Points the registry stand-in at another root folder (absolute path); null
// goes back to the build's root (the CMake cache variable VEL_REGISTRY_ROOT).
PLATFORM_TEST_HOOK void        SetRegistryRootForTesting(const char* pszRoot);
// The root folder in use.
PLATFORM_TEST_HOOK const char* RegistryRootForTesting();

} // namespace platform
