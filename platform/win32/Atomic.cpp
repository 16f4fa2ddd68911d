// Interlocked counts on Windows: the Interlocked* functions of the kernel.
#include "platform/PlatformAtomic.h"

#include <windows.h>

namespace platform {

namespace {
// The count as the kernel's LONG (both are 32-bit signed on Windows).
volatile LONG* AsLong(volatile int* pn)
{
    static_assert(sizeof(LONG) == sizeof(int), "LONG and int differ in size");
    return reinterpret_cast<volatile LONG*>(pn);
}
} // namespace

int AtomicIncrement(volatile int* pn)
{
    return static_cast<int>(InterlockedIncrement(AsLong(pn)));
}

int AtomicDecrement(volatile int* pn)
{
    return static_cast<int>(InterlockedDecrement(AsLong(pn)));
}

int AtomicLoad(const volatile int* pn)
{
    // An aligned 32-bit volatile read is atomic on every Windows processor.
    return *pn;
}

} // namespace platform
