#include "base/CallTrace.h"

#include <cstdarg>
#include <cstddef>

#include "base/VelLog.h"
#include "platform/PlatformFormat.h"
#include "platform/PlatformModule.h"
#include "platform/PlatformText.h"

namespace {

// Room for a module name, as the module snapshot gives it.
constexpr size_t kModuleNameSize = 260;

// One record of the chain of stack frames.
struct FrameRecord {
    const FrameRecord* pCaller;    // the caller's record
    const void*        pReturn;    // the return address into the caller
};

// An offset as a pointer, which the formatter prints as %p does on Windows:
// upper-case hexadecimal digits of the pointer's width, no prefix.
const void* AsPointer(uintptr_t uOffset)
{
    return reinterpret_cast<const void*>(uOffset);
}

// Length of the text in a buffer of nSize bytes (at most nSize - 1).
int BoundedLength(const char* psz, int nSize)
{
    int n = 0;
    while (n < nSize - 1 && psz[n] != '\0')
        ++n;
    return n;
}

// The body of the pure-call handler; inlined into both entry points so that
// trace index 1 is always the code that made the call.
[[gnu::always_inline]] inline int HandlePureCall()
{
    char szTrace[kCallStackBufferSize];
    char szMessage[kCallStackBufferSize];
    if (GetCallStack(6, szTrace) == nullptr)
        szTrace[0] = '\0';
    FormatToBuffer(szMessage, kCallStackBufferSize, "Error:_purecall [%s]", szTrace);
    LogMsg("%s", szMessage);
    return 0;
}

} // namespace

bool FormatToBuffer(char* pszBuf, int nBufSize, const char* pszFormat, ...)
{
    if (pszBuf == nullptr || pszFormat == nullptr || nBufSize < 1)
        return false;
    va_list args;
    va_start(args, pszFormat);
    platform::FormatV(pszBuf, static_cast<size_t>(nBufSize), pszFormat, args);
    va_end(args);
    pszBuf[nBufSize - 1] = '\0';
    return true;
}

bool FindModuleByAddress(uintptr_t dwAddress, char* pszModule, uintptr_t* pdwBase)
{
    if (pszModule == nullptr)
        return false;
    uintptr_t uBase = 0;
    bool bFound = platform::ModuleFromAddress(dwAddress, pszModule, kModuleNameSize, &uBase);
    if (bFound && pdwBase != nullptr)
        *pdwBase = uBase;
    return bFound && pszModule[0] != '\0';
}

[[gnu::noinline]] char* GetCallStack(int nDepth, char* pszOut)
{
    return WalkCallStack(__builtin_frame_address(0), nDepth, pszOut, kCallStackBufferSize);
}

// The walk reads frame records of other functions; the address sanitizer
// must not take those reads for its own errors.
#if defined(__GNUC__)
__attribute__((no_sanitize_address))
#endif
char* WalkCallStack(const void* pFrame, int nDepth, char* pszOut, int nOutSize)
{
    if (pszOut != nullptr && nOutSize > 0)
        pszOut[0] = '\0';
    if (nDepth < 0 || pszOut == nullptr || nOutSize < 1)
        return nullptr;
    const FrameRecord* pRecord = static_cast<const FrameRecord*>(pFrame);
    uintptr_t uLastBase = 0;
    bool bNamed = false;
    int nLength = 0;
    int nEntries = 0;
    for (int i = 0; i <= nDepth && nLength < nOutSize - 1; ++i) {
        if (!platform::IsReadableMemory(pRecord, sizeof(FrameRecord)) ||
            !platform::IsCodeAddress(pRecord->pReturn))
            break;
        uintptr_t uReturn = reinterpret_cast<uintptr_t>(pRecord->pReturn);
        char szModule[kModuleNameSize];
        uintptr_t uBase = 0;
        char* pszEnd = pszOut + nLength;
        int nRoom = nOutSize - nLength;
        if (!FindModuleByAddress(uReturn, szModule, &uBase)) {
            FormatToBuffer(pszEnd, nRoom, "(%s %p:%i) ", "unknown", AsPointer(uReturn - uLastBase), i);
        } else if (!bNamed || uBase != uLastBase) {
            FormatToBuffer(pszEnd, nRoom, "(%s %p:%i) ", szModule, AsPointer(uReturn - uBase), i);
            uLastBase = uBase;
            bNamed = true;
        } else {
            FormatToBuffer(pszEnd, nRoom, "(%p:%i) ", AsPointer(uReturn - uBase), i);
        }
        nLength += BoundedLength(pszEnd, nRoom);
        ++nEntries;
        if (i == nDepth)
            break;
        pRecord = pRecord->pCaller;
    }
    return nEntries > 0 ? pszOut : nullptr;
}

// Hidden, so that it takes the pure slots of the library's own classes only.
extern "C" PLATFORM_MODULE_LOCAL int _purecall()
{
    return HandlePureCall();
}

// The name GCC-built tables of operations give their pure slots.
extern "C" PLATFORM_MODULE_LOCAL int __cxa_pure_virtual()
{
    return HandlePureCall();
}
