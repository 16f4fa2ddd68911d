// Guarded calls off Windows: every host library is built by a compiler that
// shares our exceptions, so a plain catch sees them all.
#include "platform/PlatformGuard.h"

namespace platform {

bool GuardedCall(void (*pfnCall)(void*), void* pContext)
{
    try {
        pfnCall(pContext);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace platform
