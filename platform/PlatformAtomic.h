// Interlocked increment and decrement of 32-bit counts.
#pragma once

namespace platform {

int         AtomicIncrement(volatile int* pn);   // the new value
int         AtomicDecrement(volatile int* pn);   // the new value
int         AtomicLoad(const volatile int* pn);  // the current value, read atomically

// The current value, read atomically without ordering and inline: for a count
// of which the reader holds a share, so that it cannot drop to 0 meanwhile.
inline int  AtomicPeek(const volatile int* pn) { return __atomic_load_n(pn, __ATOMIC_RELAXED); }

} // namespace platform
