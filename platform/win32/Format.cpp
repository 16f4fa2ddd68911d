// Formatted output on Windows: the C runtime's own _vsnprintf and _vscprintf,
// looked up in msvcrt.dll so that no compiler's replacement stands in for them.
#include "platform/PlatformFormat.h"

#include <windows.h>

namespace platform {

namespace {

typedef int (__cdecl* VsnprintfFn)(char*, size_t, const char*, va_list);
typedef int (__cdecl* VscprintfFn)(const char*, va_list);

// The C runtime module of the process.
HMODULE RuntimeModule()
{
    static HMODULE s_hModule = LoadLibraryA("msvcrt.dll");
    return s_hModule;
}

// msvcrt's _vsnprintf, or null when the runtime cannot be found.
VsnprintfFn RuntimeVsnprintf()
{
    static VsnprintfFn s_pfn = reinterpret_cast<VsnprintfFn>(
        reinterpret_cast<void*>(GetProcAddress(RuntimeModule(), "_vsnprintf")));
    return s_pfn;
}

// msvcrt's _vscprintf, or null when the runtime cannot be found.
VscprintfFn RuntimeVscprintf()
{
    static VscprintfFn s_pfn = reinterpret_cast<VscprintfFn>(
        reinterpret_cast<void*>(GetProcAddress(RuntimeModule(), "_vscprintf")));
    return s_pfn;
}

} // namespace

int FormatV(char* pBuf, size_t nSize, const char* pszFormat, va_list args)
{
    if (pBuf == nullptr || nSize == 0)
        return -1;
    pBuf[0] = '\0';
    VsnprintfFn pfn = RuntimeVsnprintf();
    if (pfn == nullptr || pszFormat == nullptr)
        return -1;
    if (nSize == 1)   // room for the terminator only: fits when the result is empty
        return FormatLength(pszFormat, args) == 0 ? 0 : -1;
    // One byte stays free for the terminator that _vsnprintf leaves out when
    // the result fills its room exactly.
    int nLen = pfn(pBuf, nSize - 1, pszFormat, args);
    pBuf[nSize - 1] = '\0';
    if (nLen < 0 || static_cast<size_t>(nLen) >= nSize)
        return -1;
    pBuf[nLen] = '\0';
    return nLen;
}

int FormatLength(const char* pszFormat, va_list args)
{
    VscprintfFn pfn = RuntimeVscprintf();
    if (pfn == nullptr || pszFormat == nullptr)
        return -1;
    return pfn(pszFormat, args);
}

} // namespace platform
