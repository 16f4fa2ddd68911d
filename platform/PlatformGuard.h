// Calls into host code whose failure the library catches and drops.
#pragma once

#include <type_traits>

namespace platform {

// Runs pfnCall(pContext). True when it returned; false when it ended in an
// exception that was caught and dropped: any C++ exception of this build's
// compiler and, on Windows, an MSVC-built library's C++ exception (structured
// exception 0xE06D7363), whose frames are unwound and whose object is
// destroyed as MSVC's catch (...) does. Other structured exceptions (access
// violations and the like) pass on, as they would from an MSVC-built caller.
bool            GuardedCall(void (*pfnCall)(void*), void* pContext);

// GuardedCall for a callable object: fn() runs under the guard.
template <typename Fn>
bool            Guarded(Fn&& fn)
{
    using Callable = std::remove_reference_t<Fn>;
    return GuardedCall([](void* p) { (*static_cast<Callable*>(p))(); },
                       const_cast<void*>(static_cast<const void*>(&fn)));
}

} // namespace platform
