// The shipped library has no display hooks (see platform/common/TestSeams.h).
// Keep this file to the one definition: a test program that links the hooks
// must never pull it in for another symbol.
#include "platform/common/TestSeams.h"

namespace platform::detail {

DisplayHookState* DisplayHooks()
{
    return nullptr;
}

} // namespace platform::detail
