// The registry root hook of platform/testing/RegistryTesting.h. Test-only.
#include "platform/testing/RegistryTesting.h"

#include <string>

#include "platform/common/TestSeams.h"

#if !defined(VEL_REGISTRY_ROOT)
#  error "VEL_REGISTRY_ROOT names the build's registry root"
#endif

namespace platform {

namespace {

// The root a test has set; empty for the build's own.
std::string& Override()
{
    static std::string s_root;
    return s_root;
}

} // namespace

namespace detail {

const char* RegistryRootOverride()
{
    return Override().empty() ? nullptr : Override().c_str();
}

} // namespace detail

PLATFORM_TEST_HOOK void SetRegistryRootForTesting(const char* pszRoot)
{
    Override() = pszRoot != nullptr ? pszRoot : "";
}

PLATFORM_TEST_HOOK const char* RegistryRootForTesting()
{
    const char* pszOverride = detail::RegistryRootOverride();
    return pszOverride != nullptr ? pszOverride : VEL_REGISTRY_ROOT;
}

} // namespace platform
