// The atomic read of a count on Windows (the increment and decrement are
// inline in PlatformAtomic.h: a lock-prefixed add, as the kernel's
// Interlocked* functions are).
#include "platform/PlatformAtomic.h"

namespace platform {

int AtomicLoad(const volatile int* pn)
{
    // An aligned 32-bit volatile read is atomic on every Windows processor.
    return *pn;
}

} // namespace platform
