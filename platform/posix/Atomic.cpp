// Interlocked counts with the compiler's atomic builtins.
#include "platform/PlatformAtomic.h"

namespace platform {

int AtomicIncrement(volatile int* pn)
{
    return __atomic_add_fetch(pn, 1, __ATOMIC_SEQ_CST);
}

int AtomicDecrement(volatile int* pn)
{
    return __atomic_sub_fetch(pn, 1, __ATOMIC_SEQ_CST);
}

int AtomicLoad(const volatile int* pn)
{
    return __atomic_load_n(pn, __ATOMIC_SEQ_CST);
}

} // namespace platform
