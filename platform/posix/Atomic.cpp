// The atomic read of a count with the compiler's builtins (the increment and
// decrement are inline in PlatformAtomic.h).
#include "platform/PlatformAtomic.h"

namespace platform {

int AtomicLoad(const volatile int* pn)
{
    return __atomic_load_n(pn, __ATOMIC_SEQ_CST);
}

} // namespace platform
