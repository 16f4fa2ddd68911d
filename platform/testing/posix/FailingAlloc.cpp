// The counting, failing allocator of platform/testing/FailingAlloc.h.
#include "platform/testing/FailingAlloc.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <unwind.h>

// VEL_TEST_SANITIZED: the build defines it when the program runs under a
// sanitizer (this file itself is built without one, so the compiler's own
// feature tests cannot tell).

// Clang links its sanitizers' runtimes statically, operator new included: there
// the program keeps the runtime's operator new (which does not go through
// malloc), so only the malloc family is counted and can fail.
#if defined(__clang__) && defined(VEL_TEST_SANITIZED)
#  define VEL_TEST_RUNTIME_NEW 1
#endif

// The allocator underneath: the sanitizer's when there is one, else the C
// library's own entry points.
#if defined(VEL_TEST_SANITIZED)
#  define VEL_REAL(name) __interceptor_##name
#else
#  define VEL_REAL(name) __libc_##name
#endif

// The replacements must be seen by the shared libraries: the build hides
// every symbol it does not mark (-fvisibility=hidden). GCC leaves the
// built-ins (malloc, calloc, realloc, free, aligned_alloc) and the sized
// deletes visible, Clang none of them, neither memalign nor posix_memalign:
// unmarked, the libraries keep the C library's allocator and only the
// program's own calls are counted.
#define VEL_REPLACED __attribute__((visibility("default")))

extern "C" {
void* VEL_REAL(malloc)(size_t nSize);
void* VEL_REAL(calloc)(size_t nCount, size_t nSize);
void* VEL_REAL(realloc)(void* p, size_t nSize);
void* VEL_REAL(memalign)(size_t nAlign, size_t nSize);
void  VEL_REAL(free)(void* p);
}

namespace {

// Plain words changed with the compiler's atomic built-ins: malloc runs before
// the sanitizers are up and before any constructor, so nothing here may be an
// instrumented or constructed object (this file is built without sanitizers).
long        g_nCount        = 0;         // allocations since FailAllocation
long        g_nFailAt       = 0;         // the one that fails; 0: none
bool        g_bFailed       = false;
long        g_nLive         = 0;
const void* g_pWatched      = nullptr;
const char* g_pszSpared     = nullptr;   // module name part that never fails
long        g_nWatchedFrees = 0;

// Atomic add; the new value.
long Add(long* p, long n)
{
    return __atomic_add_fetch(p, n, __ATOMIC_RELAXED);
}

// Atomic read.
template <typename T>
T Load(const T* p)
{
    return __atomic_load_n(p, __ATOMIC_SEQ_CST);
}

// Atomic write.
template <typename T>
void Store(T* p, T value)
{
    __atomic_store_n(p, value, __ATOMIC_SEQ_CST);
}

// Called on the allocation that fails: a place for a debugger's breakpoint.
__attribute__((noinline)) void FailurePoint()
{
    __asm__ volatile("");
}

// Frames looked at, at most, for the code that asked for a block.
const int kMaxCallerFrames = 64;

// Whether the code at the address is in the program itself (this file's
// module) or in the C++ runtime (libstdc++, libgcc_s). Copies of the standard
// library's templates are compiled into every module, and the dynamic linker
// binds the shared libraries' calls to such a copy to the program's when the
// program exports it: a block a library asks for through one is allocated by
// code of the program or of the runtime, which says nothing about who asked.
bool IsPassedThrough(const void* pCode)
{
    Dl_info self;
    Dl_info info;
    if (dladdr(reinterpret_cast<const void*>(&FailurePoint), &self) == 0 || dladdr(pCode, &info) == 0)
        return false;
    if (info.dli_fbase == self.dli_fbase)
        return true;
    return info.dli_fname != nullptr && (std::strstr(info.dli_fname, "libstdc++") != nullptr ||
                                         std::strstr(info.dli_fname, "libgcc_s") != nullptr);
}

// The walk up the stack from an allocator entry point.
struct CallerWalk {
    const void* pEntryReturn;   // where the entry point returns to
    bool        bReached;       // the walk has come to that frame
    const void* pAsker;         // the first code from there in a shared library not passed through
    int         nFrames;
};

// One frame of the walk: records the asker and stops there.
_Unwind_Reason_Code VisitFrame(_Unwind_Context* pContext, void* pArg)
{
    CallerWalk* pWalk = static_cast<CallerWalk*>(pArg);
    if (++pWalk->nFrames > kMaxCallerFrames)
        return _URC_END_OF_STACK;
    const void* pReturn = reinterpret_cast<const void*>(_Unwind_GetIP(pContext));
    if (!pWalk->bReached) {
        if (pReturn != pWalk->pEntryReturn)
            return _URC_NO_REASON;
        pWalk->bReached = true;
    }
    // One byte back: the call itself, inside the calling function even when
    // the call is that function's last instruction.
    const void* pCall = reinterpret_cast<const char*>(pReturn) - 1;
    if (IsPassedThrough(pCall))
        return _URC_NO_REASON;
    pWalk->pAsker = pCall;
    return _URC_END_OF_STACK;
}

// The code that asked for the block: the first caller, from the entry
// point's return address on, in a shared library other than the C++ runtime;
// the return address itself when there is none (the program asked).
const void* AskerOf(const void* pEntryReturn)
{
    CallerWalk walk = { pEntryReturn, false, nullptr, 0 };
    _Unwind_Backtrace(VisitFrame, &walk);
    return walk.pAsker != nullptr ? walk.pAsker : pEntryReturn;
}

// Whether the allocation the entry point that returns to pCaller makes is
// asked for by code of the spared module.
bool IsSpared(const void* pCaller)
{
    const char* pszSpared = Load(&g_pszSpared);
    if (pszSpared == nullptr || pCaller == nullptr)
        return false;
    Dl_info info;
    return dladdr(AskerOf(pCaller), &info) != 0 && info.dli_fname != nullptr &&
           std::strstr(info.dli_fname, pszSpared) != nullptr;
}

// Whether the allocation being made now (for the code at pCaller) is the one
// chosen to fail.
bool ShouldFail(const void* pCaller = nullptr)
{
    long nThis = Add(&g_nCount, 1);
    long nFailAt = Load(&g_nFailAt);
    if (nFailAt == 0 || nThis != nFailAt)
        return false;
    if (IsSpared(pCaller)) {
        Store(&g_nFailAt, nFailAt + 1);   // the next one fails instead
        return false;
    }
    Store(&g_bFailed, true);
    FailurePoint();
    errno = ENOMEM;   // as the C library's own allocator reports a failure
    return true;
}

// The block, counted as live when it is not null.
void* Counted(void* p)
{
    if (p != nullptr)
        Add(&g_nLive, 1);
    return p;
}

// Counts a free of a non-null block.
void CountFree(void* p)
{
    if (p == nullptr)
        return;
    Add(&g_nLive, -1);
    if (p == Load(&g_pWatched))
        Add(&g_nWatchedFrees, 1);
}

// A block of nSize bytes aligned to nAlign, or null.
void* Aligned(size_t nAlign, size_t nSize)
{
    if (ShouldFail())
        return nullptr;
    return Counted(VEL_REAL(memalign)(nAlign, nSize));
}

#if !defined(VEL_TEST_RUNTIME_NEW)
// A block for operator new: throws when bThrow and it cannot be had.
__attribute__((always_inline)) inline void* NewBlock(size_t nSize, size_t nAlign, bool bThrow,
                                                    const void* pCaller)
{
    if (nSize == 0)
        nSize = 1;
    void* p = nullptr;
    if (!ShouldFail(pCaller))
        p = Counted(nAlign > alignof(std::max_align_t) ? VEL_REAL(memalign)(nAlign, nSize)
                                                       : VEL_REAL(malloc)(nSize));
    if (p == nullptr && bThrow)
        throw std::bad_alloc();
    return p;
}
#endif

} // namespace

namespace testalloc {

void FailAllocation(long nNth)
{
    Store(&g_bFailed, false);
    Store(&g_nCount, 0L);
    Store(&g_nFailAt, nNth);
}

bool AllocationFailed()
{
    return Load(&g_bFailed);
}

long AllocationsSince()
{
    return Load(&g_nCount);
}

long LiveBlocks()
{
    return Load(&g_nLive);
}

void SpareModule(const char* pszNamePart)
{
    Store(&g_pszSpared, pszNamePart);
}

void WatchBlock(const void* p)
{
    Store(&g_nWatchedFrees, 0L);
    Store(&g_pWatched, p);
}

long WatchedFrees()
{
    return Load(&g_nWatchedFrees);
}

} // namespace testalloc

extern "C" {

VEL_REPLACED void* malloc(size_t nSize)
{
    if (ShouldFail(__builtin_return_address(0)))
        return nullptr;
    return Counted(VEL_REAL(malloc)(nSize));
}

VEL_REPLACED void* calloc(size_t nCount, size_t nSize)
{
    if (ShouldFail())
        return nullptr;
    return Counted(VEL_REAL(calloc)(nCount, nSize));
}

VEL_REPLACED void* realloc(void* p, size_t nSize)
{
    if (p == nullptr)
        return malloc(nSize);
    if (nSize == 0) {
        CountFree(p);
        VEL_REAL(free)(p);
        return nullptr;
    }
    if (ShouldFail())
        return nullptr;   // the old block stays
    void* pNew = VEL_REAL(realloc)(p, nSize);
    if (pNew != nullptr && pNew != p && p == Load(&g_pWatched))
        Add(&g_nWatchedFrees, 1);
    return pNew;
}

VEL_REPLACED void* memalign(size_t nAlign, size_t nSize)
{
    return Aligned(nAlign, nSize);
}

VEL_REPLACED void* aligned_alloc(size_t nAlign, size_t nSize)
{
    return Aligned(nAlign, nSize);
}

VEL_REPLACED int posix_memalign(void** pp, size_t nAlign, size_t nSize)
{
    void* p = Aligned(nAlign, nSize);
    if (p == nullptr)
        return ENOMEM;
    *pp = p;
    return 0;
}

VEL_REPLACED void free(void* p)
{
    CountFree(p);
    VEL_REAL(free)(p);
}

} // extern "C"

#if !defined(VEL_TEST_RUNTIME_NEW)
VEL_REPLACED void* operator new(size_t n) { return NewBlock(n, 0, true, __builtin_return_address(0)); }
VEL_REPLACED void* operator new[](size_t n) { return NewBlock(n, 0, true, __builtin_return_address(0)); }
VEL_REPLACED void* operator new(size_t n, const std::nothrow_t&) noexcept { return NewBlock(n, 0, false, __builtin_return_address(0)); }
VEL_REPLACED void* operator new[](size_t n, const std::nothrow_t&) noexcept { return NewBlock(n, 0, false, __builtin_return_address(0)); }
VEL_REPLACED void* operator new(size_t n, std::align_val_t a) { return NewBlock(n, static_cast<size_t>(a), true, __builtin_return_address(0)); }
VEL_REPLACED void* operator new[](size_t n, std::align_val_t a) { return NewBlock(n, static_cast<size_t>(a), true, __builtin_return_address(0)); }
VEL_REPLACED void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return NewBlock(n, static_cast<size_t>(a), false, __builtin_return_address(0));
}
VEL_REPLACED void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return NewBlock(n, static_cast<size_t>(a), false, __builtin_return_address(0));
}
VEL_REPLACED void operator delete(void* p) noexcept { free(p); }
VEL_REPLACED void operator delete[](void* p) noexcept { free(p); }
VEL_REPLACED void operator delete(void* p, size_t) noexcept { free(p); }
VEL_REPLACED void operator delete[](void* p, size_t) noexcept { free(p); }
VEL_REPLACED void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
VEL_REPLACED void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
VEL_REPLACED void operator delete(void* p, std::align_val_t) noexcept { free(p); }
VEL_REPLACED void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
VEL_REPLACED void operator delete(void* p, size_t, std::align_val_t) noexcept { free(p); }
VEL_REPLACED void operator delete[](void* p, size_t, std::align_val_t) noexcept { free(p); }
VEL_REPLACED void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { free(p); }
VEL_REPLACED void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { free(p); }
#endif
