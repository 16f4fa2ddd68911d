// Interlocked increment and decrement of 32-bit counts.
#pragma once

namespace platform {

int         AtomicIncrement(volatile int* pn);   // the new value
int         AtomicDecrement(volatile int* pn);   // the new value
int         AtomicLoad(const volatile int* pn);  // the current value, read atomically

} // namespace platform
