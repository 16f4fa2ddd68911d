// Interlocked increment and decrement of 32-bit counts.
#pragma once

namespace platform {

// Increment and decrement inline: a string's copy and destruction are one
// interlocked operation each, and a call around each would cost as much again.
inline int  AtomicIncrement(volatile int* pn) { return __atomic_add_fetch(pn, 1, __ATOMIC_SEQ_CST); }   // the new value
inline int  AtomicDecrement(volatile int* pn) { return __atomic_sub_fetch(pn, 1, __ATOMIC_SEQ_CST); }   // the new value
int         AtomicLoad(const volatile int* pn);  // the current value, read atomically

// The current value, read atomically without ordering and inline: for a count
// of which the reader holds a share, so that it cannot drop to 0 meanwhile.
inline int  AtomicPeek(const volatile int* pn) { return __atomic_load_n(pn, __ATOMIC_RELAXED); }

} // namespace platform
